#pragma once

#include "device/link/IoBuffer.h"

#include <asio/buffer.hpp>

#include <cstddef>
#include <mutex>
#include <system_error>

namespace slate {

// The write continuation the stream devices (TCP socket, serial port) share:
// what is left of a buffer goes out one piece at a time until all of it is
// written or the stream fails, then the buffer is completed on the device.
// A device gives LockedWriteStream(): its I/O lock, taken, and the stream to
// write on, null once it is closed (the write then ends aborted). Each piece
// starts under that lock, so a close never races the descriptor.
struct StreamWrite {
    template <class Device>
    static void Continue(Device &device, IoBuffer *buffer, std::size_t done)
    {
        auto [lock, stream] = device.LockedWriteStream();
        if (!stream) {
            lock.unlock();
            device.CompleteIo(buffer, std::make_error_code(std::errc::operation_canceled), done);
            return;
        }
        stream->async_write_some(asio::buffer(buffer->data.data() + done, buffer->length - done),
                                 [self = device.weak_from_this(), buffer, done](const std::error_code &ec,
                                                                                std::size_t n) {
                                     auto owner = self.lock();
                                     if (!owner)
                                         return; // the device and its buffers are gone
                                     const std::size_t total = done + n;
                                     if (!ec && total < buffer->length)
                                         Continue(*owner, buffer, total);
                                     else
                                         owner->CompleteIo(buffer, ec, total);
                                 });
    }
};

} // namespace slate
