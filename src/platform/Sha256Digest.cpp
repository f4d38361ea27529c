/*
 * Computes SHA-256 over data fed in pieces, choosing one backend per object at construction:
 * OpenSSL's EVP functions from libcrypto when they load and initialise, otherwise libsodium's
 * SHA-256. The choice is recorded in State, and Add and Finish dispatch on it, so every call on
 * one object uses the same backend.
 */
#include "platform/Sha256Digest.h"

#include "platform/SharedLibrary.h"
#include "platform/SodiumLibrary.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <mutex>
#include <string>

namespace slate::platform {

namespace {

struct EvpLibrary {
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
};

const EvpLibrary *Evp()
{
    static std::once_flag once;
    static const EvpLibrary *loaded = nullptr;
    // Runs once per process: a failed load is not retried, and later calls return the same pointer
    // or null.
    std::call_once(once, [] {
        // Static and never closed, so the resolved pointers stay valid for the process.
        static SharedLibrary crypto;
        // The soname follows the headers built against, e.g. "libcrypto.so.3" for major version 3.
        if (!crypto.Open("libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR)))
            return;
        static EvpLibrary api;
        // All six functions must resolve, else loaded stays null and EVP is not used.
        if (crypto.Resolve(api.newContext, "EVP_MD_CTX_new") && crypto.Resolve(api.freeContext, "EVP_MD_CTX_free") &&
            crypto.Resolve(api.sha256, "EVP_sha256") && crypto.Resolve(api.init, "EVP_DigestInit_ex") &&
            crypto.Resolve(api.update, "EVP_DigestUpdate") && crypto.Resolve(api.final, "EVP_DigestFinal_ex"))
            loaded = &api;
    });
    return loaded;
}

} // namespace

struct Sha256Digest::State {
    const EvpLibrary *evp = nullptr;
    EVP_MD_CTX *context = nullptr;
    const SodiumLibrary *sodium = nullptr;
    crypto_hash_sha256_state portable{};
};

Sha256Digest::Sha256Digest() : m_state(std::make_unique<State>())
{
    if (const EvpLibrary *evp = Evp()) {
        EVP_MD_CTX *context = evp->newContext();
        if (context && evp->init(context, evp->sha256(), nullptr) == 1) {
            m_state->evp = evp;
            m_state->context = context;
            return;
        }
        // A context that failed to initialise is freed here, as the destructor frees only an
        // adopted one.
        if (context)
            evp->freeContext(context);
    }
    m_state->sodium = Sodium();
    if (m_state->sodium)
        m_state->sodium->sha256Init(&m_state->portable);
}

Sha256Digest::~Sha256Digest()
{
    if (m_state->context)
        m_state->evp->freeContext(m_state->context);
}

bool Sha256Digest::UsesEvp() const
{
    return m_state->context != nullptr;
}

void Sha256Digest::Add(const std::uint8_t *data, std::size_t length)
{
    if (m_state->context)
        m_state->evp->update(m_state->context, data, length);
    else if (m_state->sodium)
        m_state->sodium->sha256Update(&m_state->portable, data, length);
}

std::array<std::uint8_t, 32> Sha256Digest::Finish()
{
    std::array<std::uint8_t, 32> out{};
    // With neither backend, Add ignored its data and the zero-initialised array is returned.
    if (m_state->context) {
        unsigned int length = 0;
        m_state->evp->final(m_state->context, out.data(), &length);
    } else if (m_state->sodium) {
        m_state->sodium->sha256Final(&m_state->portable, out.data());
    }
    return out;
}

} // namespace slate::platform
