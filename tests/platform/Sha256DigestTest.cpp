// SHA-256 through libcrypto, loaded on first use: the standard's vectors,
// whatever the pieces the data comes in.
#include "platform/Sha256Digest.h"

#include <gtest/gtest.h>

#include <string>

using slate::platform::Sha256Digest;

namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so 0xba gives "ba" and the 32
// bytes give the 64-character texts below.
std::string Hex(const std::array<std::uint8_t, 32> &digest)
{
    static const char *kDigits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

TEST(Sha256Digest, KnownVectorsInAnyPieces)
{
    struct Case {
        std::string data;
        std::size_t piece;
        const char *digest;
    };
    const Case cases[] = {
        {"", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 7,
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), 2048, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case &c : cases) {
        Sha256Digest digest;
        // Each fresh digest must report UsesEvp, so the vectors check the loaded library.
        EXPECT_TRUE(digest.UsesEvp());
        // Data goes in pieces of c.piece bytes, with the last piece shorter. The 1,000,000 a's
        // make 489 Adds: 488 of 2048 bytes and one of 576. The empty text makes no Add, so Finish
        // alone must give its digest.
        for (std::size_t at = 0; at < c.data.size(); at += c.piece)
            digest.Add(reinterpret_cast<const std::uint8_t *>(c.data.data()) + at,
                       std::min(c.piece, c.data.size() - at));
        EXPECT_EQ(Hex(digest.Finish()), c.digest) << c.data.size();
    }
}

} // namespace
