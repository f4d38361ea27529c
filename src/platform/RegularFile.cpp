#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slate::platform {

namespace {

// The file opened for reading when it is a regular file, its size in info; -1 otherwise.
int OpenRegular(const QString &path, struct stat &info)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<QByteArray> ReadRegularFile(const QString &path, qint64 maxBytes)
{
    struct stat info {};
    const int fd = OpenRegular(path, info);
    if (fd < 0)
        return std::nullopt;
    if (info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    // Read as large as the file is, then on to the end in case it grew
    // meanwhile, still within the limit.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size) + 1);
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        const qint64 room = std::min<qint64>(kChunk, maxBytes + 1 - bytes.size());
        if (room <= 0)
            break;
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(room));
        const ssize_t got = ::read(fd, bytes.data() + at, std::size_t(room));
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (got <= 0) {
            bytes.resize(at);
            if (got < 0) {
                ::close(fd);
                return std::nullopt;
            }
            break;
        }
        bytes.resize(at + qsizetype(got));
    }
    ::close(fd);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

bool ReadRegularFileInPieces(const QString &path, qsizetype pieceBytes,
                             const std::function<bool(QByteArrayView piece)> &piece)
{
    struct stat info {};
    const int fd = OpenRegular(path, info);
    if (fd < 0)
        return false;
    QByteArray buffer(std::max<qsizetype>(pieceBytes, 1), Qt::Uninitialized);
    bool read = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), std::size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            read = got == 0;
            break;
        }
        if (!piece(QByteArrayView(buffer.constData(), qsizetype(got))))
            break;
    }
    ::close(fd);
    return read;
}

} // namespace slate::platform
