/*
 * Each read checks has() first, then builds a uint32 from the bytes, least or most significant
 * first. The *Or forms turn a miss into the fallback and clear ok().
 */
#include "device/protocol/ByteReader.h"

namespace slate {

std::optional<std::uint32_t> ByteReader::readLe(std::size_t at, std::size_t width) const
{
    // has() compares length with size - at, so at + length is never computed and cannot overflow.
    if (!has(at, width))
        return std::nullopt;
    std::uint32_t value = 0;
    // Byte i is shifted by 8*i: bytes 34 12 read as 0x1234.
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint32_t(bytes_[at + i]) << (8 * i);
    return value;
}

std::optional<std::uint32_t> ByteReader::readBe(std::size_t at, std::size_t width) const
{
    if (!has(at, width))
        return std::nullopt;
    std::uint32_t value = 0;
    // Most significant first: bytes 12 34 56 at width 3 give 0x123456.
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes_[at + i];
    return value;
}

std::optional<std::uint8_t> ByteReader::u8(std::size_t at) const
{
    if (!has(at, 1))
        return std::nullopt;
    return bytes_[at];
}

std::optional<std::uint16_t> ByteReader::u16le(std::size_t at) const
{
    auto v = readLe(at, 2);
    // A width-2 read is at most 0xFFFF, so narrowing to 16 bits loses nothing.
    return v ? std::optional<std::uint16_t>(std::uint16_t(*v)) : std::nullopt;
}

std::optional<std::uint16_t> ByteReader::u16be(std::size_t at) const
{
    auto v = readBe(at, 2);
    return v ? std::optional<std::uint16_t>(std::uint16_t(*v)) : std::nullopt;
}

// The 24-bit reads return a uint32 whose top byte is zero.
std::optional<std::uint32_t> ByteReader::u24le(std::size_t at) const { return readLe(at, 3); }
std::optional<std::uint32_t> ByteReader::u24be(std::size_t at) const { return readBe(at, 3); }
std::optional<std::uint32_t> ByteReader::u32le(std::size_t at) const { return readLe(at, 4); }
std::optional<std::uint32_t> ByteReader::u32be(std::size_t at) const { return readBe(at, 4); }

// Not const: a miss clears ok_, and it stays cleared for every later read.
std::uint8_t ByteReader::u8Or(std::size_t at, std::uint8_t fallback) { return orFail(u8(at), fallback); }
std::uint16_t ByteReader::u16leOr(std::size_t at, std::uint16_t fallback) { return orFail(u16le(at), fallback); }
std::uint16_t ByteReader::u16beOr(std::size_t at, std::uint16_t fallback) { return orFail(u16be(at), fallback); }
std::uint32_t ByteReader::u24leOr(std::size_t at, std::uint32_t fallback) { return orFail(u24le(at), fallback); }
std::uint32_t ByteReader::u24beOr(std::size_t at, std::uint32_t fallback) { return orFail(u24be(at), fallback); }
std::uint32_t ByteReader::u32leOr(std::size_t at, std::uint32_t fallback) { return orFail(u32le(at), fallback); }
std::uint32_t ByteReader::u32beOr(std::size_t at, std::uint32_t fallback) { return orFail(u32be(at), fallback); }

// A zero length at the very end (at == size) yields an empty span, not nullopt.
std::optional<std::span<const std::uint8_t>> ByteReader::slice(std::size_t at, std::size_t length) const
{
    if (!has(at, length))
        return std::nullopt;
    return bytes_.subspan(at, length);
}

} // namespace slate
