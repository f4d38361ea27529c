#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace slate::platform {

// Incremental SHA-256 through OpenSSL's EVP interface, which uses the CPU's
// SHA instructions where it has them. libcrypto is loaded on the first
// digest, not at program start (only firmware updates hash); where it cannot
// be loaded, libsodium's portable SHA-256 does the same job more slowly.
class Sha256Digest {
public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest &) = delete;
    Sha256Digest &operator=(const Sha256Digest &) = delete;

    void Add(const std::uint8_t *data, std::size_t length);
    std::array<std::uint8_t, 32> Finish();
    // True when the hardware-capable EVP digest is in use.
    bool UsesEvp() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace slate::platform
