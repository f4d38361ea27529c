#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace slate {

class AsyIODevice;

// One asynchronous operation of a device and its bytes.
struct IoBuffer {
    static constexpr std::size_t kCapacity = 16384;

    enum Kind : std::uint16_t { Free = 0, Write = 1, Read = 2 };

    // Cleared before each use; the completion stores its outcome here.
    std::error_code error;
    std::size_t transferred = 0;
    std::size_t length = 0; // bytes to write

    std::array<std::uint8_t, kCapacity> data{};
    AsyIODevice *owner = nullptr;
    Kind kind = Free;

    void ClearStatus()
    {
        error.clear();
        transferred = 0;
        length = 0;
    }
};

} // namespace slate
