/*
 * Loads libsodium once per file name and caches the outcome, null included, so a missing library
 * is not retried. A mutex guards the state; SetSodiumLibraryFile only changes which file the next
 * Sodium() call looks up.
 */
#include "platform/SodiumLibrary.h"

#include "platform/SharedLibrary.h"

#include <deque>
#include <map>
#include <mutex>

namespace slate::platform {

namespace {

// The soname of the Debian 12 package the project builds with.
const char *const kSodiumFile = "libsodium.so.23";

struct SodiumState {
    std::mutex lock;
    std::string file = kSodiumFile;
    // Each file tried once; what opened stays open for the process.
    std::map<std::string, const SodiumLibrary *> tried;
    // Deques keep existing elements in place when one is added, so pointers handed out into apis
    // stay valid.
    std::deque<SharedLibrary> libraries;
    std::deque<SodiumLibrary> apis;
};

SodiumState &State()
{
    static SodiumState state;
    return state;
}

const SodiumLibrary *Load(SodiumState &state, const std::string &file)
{
    SharedLibrary &library = state.libraries.emplace_back();
    if (!library.Open(file))
        return nullptr;
    decltype(&sodium_init) init = nullptr;
    SodiumLibrary api;
    // sodium_init runs only after every function resolved; a negative result means libsodium could
    // not initialise, and the library is not used.
    if (library.Resolve(init, "sodium_init") && library.Resolve(api.pwhashStr, "crypto_pwhash_str")
        && library.Resolve(api.pwhashStrVerify, "crypto_pwhash_str_verify")
        && library.Resolve(api.pwhashStrNeedsRehash, "crypto_pwhash_str_needs_rehash")
        && library.Resolve(api.sha256Init, "crypto_hash_sha256_init")
        && library.Resolve(api.sha256Update, "crypto_hash_sha256_update")
        && library.Resolve(api.sha256Final, "crypto_hash_sha256_final") && init() >= 0)
        return &state.apis.emplace_back(api);
    return nullptr;
}

} // namespace

const SodiumLibrary *Sodium()
{
    SodiumState &state = State();
    std::lock_guard guard(state.lock);
    const auto known = state.tried.find(state.file);
    if (known != state.tried.end())
        return known->second;
    // The lock stays held while loading, so concurrent first callers load the file once.
    const SodiumLibrary *loaded = Load(state, state.file);
    state.tried.emplace(state.file, loaded);
    return loaded;
}

void SetSodiumLibraryFile(const std::string &file)
{
    SodiumState &state = State();
    std::lock_guard guard(state.lock);
    state.file = file.empty() ? std::string(kSodiumFile) : file;
}

} // namespace slate::platform
