#include "platform/SodiumLibrary.h"

#include "platform/SharedLibrary.h"

#include <mutex>

namespace slate::platform {

const SodiumLibrary *Sodium()
{
    static std::once_flag once;
    static const SodiumLibrary *loaded = nullptr;
    std::call_once(once, [] {
        static SharedLibrary library;
        // The soname of the Debian 12 package the project builds with.
        if (!library.Open("libsodium.so.23"))
            return;
        decltype(&sodium_init) init = nullptr;
        static SodiumLibrary api;
        if (library.Resolve(init, "sodium_init") && library.Resolve(api.pwhashStr, "crypto_pwhash_str")
            && library.Resolve(api.pwhashStrVerify, "crypto_pwhash_str_verify")
            && library.Resolve(api.pwhashStrNeedsRehash, "crypto_pwhash_str_needs_rehash")
            && library.Resolve(api.sha256Init, "crypto_hash_sha256_init")
            && library.Resolve(api.sha256Update, "crypto_hash_sha256_update")
            && library.Resolve(api.sha256Final, "crypto_hash_sha256_final") && init() >= 0)
            loaded = &api;
    });
    return loaded;
}

} // namespace slate::platform
