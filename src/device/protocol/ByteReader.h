#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace slate {

// Bounds-checked view over the bytes of a reply. Every decoder reads through
// this so a short or hostile reply can never be read past its end: a read out
// of range yields std::nullopt (or the fallback) and marks the reader failed.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool ok() const { return ok_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    std::optional<std::uint8_t> u8(std::size_t at) const;
    std::optional<std::uint16_t> u16le(std::size_t at) const;
    std::optional<std::uint16_t> u16be(std::size_t at) const;
    std::optional<std::uint32_t> u24le(std::size_t at) const;
    std::optional<std::uint32_t> u24be(std::size_t at) const;
    std::optional<std::uint32_t> u32le(std::size_t at) const;
    std::optional<std::uint32_t> u32be(std::size_t at) const;

    // Reads with a fallback value; a miss marks the reader as failed so a
    // decoder can read a whole record and check ok() once at the end.
    std::uint8_t u8Or(std::size_t at, std::uint8_t fallback = 0);
    std::uint16_t u16leOr(std::size_t at, std::uint16_t fallback = 0);
    std::uint16_t u16beOr(std::size_t at, std::uint16_t fallback = 0);
    std::uint32_t u24leOr(std::size_t at, std::uint32_t fallback = 0);
    std::uint32_t u24beOr(std::size_t at, std::uint32_t fallback = 0);
    std::uint32_t u32leOr(std::size_t at, std::uint32_t fallback = 0);
    std::uint32_t u32beOr(std::size_t at, std::uint32_t fallback = 0);

    // The bytes [at, at + length) or an empty optional when they are not all there.
    std::optional<std::span<const std::uint8_t>> slice(std::size_t at, std::size_t length) const;

private:
    bool has(std::size_t at, std::size_t length) const
    {
        return at <= bytes_.size() && length <= bytes_.size() - at;
    }
    std::optional<std::uint32_t> readLe(std::size_t at, std::size_t width) const;
    std::optional<std::uint32_t> readBe(std::size_t at, std::size_t width) const;
    template <typename T>
    T orFail(std::optional<T> value, T fallback)
    {
        if (!value) {
            ok_ = false;
            return fallback;
        }
        return *value;
    }

    std::span<const std::uint8_t> bytes_;
    bool ok_ = true;
};

} // namespace slate
