#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slate::platform {

std::optional<QByteArray> ReadRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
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

} // namespace slate::platform
