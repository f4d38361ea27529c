/*
 * Checks firmware package files before upload. CheckOpenFile rejects empty, oversized or non-gzip
 * files from the size and the first two bytes. CheckPackageHead does only that, while
 * InspectPackage also hashes the whole file with SHA-256 in 1 MiB reads and polls the stop flag
 * between reads.
 */
#include "shell/firmware/FirmwarePackage.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace slate {

namespace {

constexpr std::uint8_t kGzip0 = 0x1F;
constexpr std::uint8_t kGzip1 = 0x8B;
constexpr qint64 kReadPiece = 1 << 20;

PackageCheck CheckOpenFile(QFile &file)
{
    PackageCheck check;
    const qint64 size = file.size();
    // A negative size is stored as 0, so the unsigned digest size never holds a wrapped huge
    // value.
    check.digest.size = std::uint64_t(std::max<qint64>(size, 0));
    if (size <= 0)
        check.problem = PackageProblem::Empty;
    else if (std::uint64_t(size) > kMaxPackageSize)
        check.problem = PackageProblem::TooLarge;
    else {
        char mark[2] = {};
        if (file.read(mark, 2) != 2 || std::uint8_t(mark[0]) != kGzip0 || std::uint8_t(mark[1]) != kGzip1)
            check.problem = PackageProblem::NotGzip;
    }
    return check;
}

} // namespace

QString PackageDigest::Sha256Hex() const
{
    QString hex;
    hex.reserve(64);
    for (std::uint8_t b : sha256)
        hex += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return hex;
}

QString ExpectedPackageName(BoardKind kind)
{
    return kind == BoardKind::Input ? QStringLiteral("netVdoInput_main.tar.gz")
                                    : QStringLiteral("vantrel_venc.tar.gz");
}

bool IsExpectedPackage(BoardKind kind, const QString &path)
{
    return QFileInfo(path).fileName() == ExpectedPackageName(kind);
}

PackageCheck CheckPackageHead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {PackageProblem::CannotOpen, {}};
    return CheckOpenFile(file);
}

PackageCheck InspectPackage(const QString &path, const std::atomic<bool> *stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {PackageProblem::CannotOpen, {}};
    PackageCheck check = CheckOpenFile(file);
    if (!check.ok())
        return check;
    // CheckOpenFile has already read the two gzip bytes, so hashing must start again from the
    // beginning of the file.
    file.seek(0);
    Sha256 hash;
    std::vector<char> piece(static_cast<std::size_t>(kReadPiece));
    std::uint64_t total = 0;
    for (;;) {
        // The flag is checked before every read, so a Shutdown stops even a large file within one
        // 1 MiB piece; the result keeps the size from the head check.
        if (stop && stop->load())
            return {PackageProblem::Stopped, check.digest};
        const qint64 n = file.read(piece.data(), kReadPiece);
        if (n < 0)
            return {PackageProblem::CannotOpen, check.digest};
        if (n == 0)
            break;
        hash.Add(reinterpret_cast<const std::uint8_t *>(piece.data()), std::size_t(n));
        total += std::uint64_t(n);
    }
    // The size is what was read, should the file have changed meanwhile.
    check.digest.size = total;
    check.digest.sha256 = hash.Finish();
    if (total == 0)
        check.problem = PackageProblem::Empty;
    else if (total > kMaxPackageSize)
        check.problem = PackageProblem::TooLarge;
    return check;
}

} // namespace slate
