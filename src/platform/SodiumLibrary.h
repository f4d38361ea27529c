#pragma once

#include <sodium.h>

#include <string>

namespace slate::platform {

// libsodium, opened on its first use (a password checked or hashed, the
// portable SHA-256 where libcrypto is missing) instead of being mapped at
// start-up. Kept open for the rest of the process.
struct SodiumLibrary {
    decltype(&crypto_pwhash_str) pwhashStr = nullptr;
    decltype(&crypto_pwhash_str_verify) pwhashStrVerify = nullptr;
    decltype(&crypto_pwhash_str_needs_rehash) pwhashStrNeedsRehash = nullptr;
    decltype(&crypto_hash_sha256_init) sha256Init = nullptr;
    decltype(&crypto_hash_sha256_update) sha256Update = nullptr;
    decltype(&crypto_hash_sha256_final) sha256Final = nullptr;
};

// The library, initialised; null when it is missing or lacks a function.
// Any thread.
const SodiumLibrary *Sodium();

// Tests: the library opened from this file from now on (a missing one shows
// the program without libsodium); empty: the system's again.
void SetSodiumLibraryFile(const std::string &file);

} // namespace slate::platform
