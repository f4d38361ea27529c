/*
 * Checks how serial reads are sorted into Data, Transient or Fatal. A positive byte count is Data,
 * while zero bytes means the line hung up and is Fatal. EAGAIN, EWOULDBLOCK and EINTR are
 * Transient, and EIO, ENXIO, ENODEV and EBADF are Fatal. Completion error codes follow the same
 * split, whether they come from the system or the generic category.
 */
#include "platform/SerialReadStatus.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace slate::platform;

namespace {

struct ReadCase {
    ssize_t result;
    int error;
    SerialReadStatus status;
};

TEST(SerialReadStatus, ReadResults)
{
    const ReadCase cases[] = {
        {5, 0, SerialReadStatus::Data},
        {0, 0, SerialReadStatus::Fatal}, // hung up
        {-1, EAGAIN, SerialReadStatus::Transient},
        {-1, EWOULDBLOCK, SerialReadStatus::Transient},
        {-1, EINTR, SerialReadStatus::Transient},
        {-1, EIO, SerialReadStatus::Fatal},
        {-1, ENXIO, SerialReadStatus::Fatal},
        {-1, ENODEV, SerialReadStatus::Fatal},
        {-1, EBADF, SerialReadStatus::Fatal},
    };
    for (const ReadCase &c : cases)
        EXPECT_EQ(classifySerialRead(c.result, c.error), c.status) << c.result << " " << c.error;
}

// Stands in for asio's own error category (end of file and the like).
class OtherCategory : public std::error_category {
public:
    const char *name() const noexcept override { return "other"; }
    std::string message(int) const override { return "other"; }
};

TEST(SerialReadStatus, CompletionErrors)
{
    static const OtherCategory other;
    // An empty error_code means the read completed, so it counts as Data.
    EXPECT_EQ(classifySerialReadError({}), SerialReadStatus::Data);
    EXPECT_EQ(classifySerialReadError({EAGAIN, std::system_category()}), SerialReadStatus::Transient);
    EXPECT_EQ(classifySerialReadError(std::make_error_code(std::errc::interrupted)),
              SerialReadStatus::Transient);
    EXPECT_EQ(classifySerialReadError({EIO, std::system_category()}), SerialReadStatus::Fatal);
    EXPECT_EQ(classifySerialReadError({ENODEV, std::system_category()}), SerialReadStatus::Fatal);
    // The same EAGAIN number under an unrelated category is Fatal, so the classifier looks at the
    // category as well as the number.
    EXPECT_EQ(classifySerialReadError({EAGAIN, other}), SerialReadStatus::Fatal);
}

} // namespace
