#pragma once

#include "platform/Sha256Digest.h"
#include "shell/firmware/BoardKind.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>

namespace slate {

// A firmware package as the operator confirms it: its size and SHA-256.
struct PackageDigest {
    std::uint64_t size = 0;
    std::array<std::uint8_t, 32> sha256{};

    QString Sha256Hex() const;
    friend bool operator==(const PackageDigest &, const PackageDigest &) = default;
};

enum class PackageProblem {
    None,
    CannotOpen,
    Empty,
    TooLarge, // the start frame carries the length in 32 bits
    NotGzip,  // the packages are gzip archives: 1F 8B first
    Stopped,  // the program is ending
};

struct PackageCheck {
    PackageProblem problem = PackageProblem::None;
    PackageDigest digest; // size always, the hash only from InspectPackage
    bool ok() const { return problem == PackageProblem::None; }
};

inline constexpr std::uint64_t kMaxPackageSize = 0xFFFFFFFFull;

// The file name a board takes, letter case included: "netVdoInput_main.tar.gz"
// for input boards, "vantrel_venc.tar.gz" for display boards.
QString ExpectedPackageName(BoardKind kind);
bool IsExpectedPackage(BoardKind kind, const QString &path);

// Size and gzip mark only (quick, for the file choice).
PackageCheck CheckPackageHead(const QString &path);
// The same checks, then the SHA-256 of the whole file; stop ends it early.
// Reads the whole file: not for the window thread.
PackageCheck InspectPackage(const QString &path, const std::atomic<bool> *stop = nullptr);

// Incremental SHA-256, for checking what an upload really sent.
using Sha256 = platform::Sha256Digest;

} // namespace slate
