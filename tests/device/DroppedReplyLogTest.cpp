/*
 * Checks that the reply decoder logs each reply it drops after a failed check, and logs nothing
 * for replies it skips on purpose or does not know. Each test swaps in a log that keeps every text
 * and error message in order.
 */
#include "ReplyTestSupport.h"

#include "device/files/CommandLog.h"
#include "device/protocol/ReplyIds.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

class CapturingLog : public QuarnLog {
public:
    explicit CapturingLog(const QString &folder) : QuarnLog(QStringLiteral(" Command"), folder) {}
    void LogText(const QString &text) override { texts.append(text); }
    void LogError(const QString &, const QString &text, std::span<const std::uint8_t>) override
    {
        texts.append(text);
    }
    QStringList texts;
};

class DroppedReplyLogTest : public ::testing::Test {
protected:
    // Points the process-wide command log at this fixture's log so decoder messages land in texts;
    // TearDown clears it so no later test writes to a destroyed log.
    void SetUp() override { g_pCmdLog = &log; }
    void TearDown() override { g_pCmdLog = nullptr; }

    QTemporaryDir dir;
    // Declared after dir so the temporary folder already exists when the log is built from its
    // path.
    CapturingLog log{dir.path()};
};

TEST_F(DroppedReplyLogTest, RecordsFailingTheirChecksAreLogged)
{
    EXPECT_TRUE(DecodeReply(ReplyFrame(RPL_MPIP_WINDOW, {{2, 9}})).empty());
    EXPECT_TRUE(DecodeReply(ReplyFrame(RPL_LAYER, {{28, 0x02}})).empty());
    ASSERT_EQ(log.texts.size(), 2);
    EXPECT_TRUE(log.texts[0].contains("0x013f")) << log.texts[0].toStdString();
    EXPECT_TRUE(log.texts[0].contains("window 9"));
    EXPECT_TRUE(log.texts[1].contains("layer id 512"));
}

TEST_F(DroppedReplyLogTest, RepliesTheDecoderSkipsByDesignAreNotLogged)
{
    EXPECT_TRUE(DecodeReply(ReplyFrame(RPL_LAYER_ERROR, {{0, 0}})).empty());
    EXPECT_TRUE(DecodeReply(ReplyFrame(RPL_IDLE, {{0, 1}})).empty());
    EXPECT_TRUE(DecodeReply(ReplyFrame(0x0999)).empty());
    EXPECT_TRUE(log.texts.isEmpty());
}

} // namespace
