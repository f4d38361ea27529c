#pragma once

namespace slate::platform {

// Owns the file descriptor of an open serial device and closes it on
// destruction. release() hands the descriptor over, e.g. to
// asio::serial_port::assign or asio::posix::stream_descriptor, which then
// owns and closes it. Meant for descriptors whose exclusive claim this
// program made (openSerialDevice).
class SerialHandle {
public:
    SerialHandle() = default;
    explicit SerialHandle(int fd) noexcept : m_fd(fd) {}
    ~SerialHandle();

    SerialHandle(SerialHandle &&other) noexcept : m_fd(other.release()) {}
    SerialHandle &operator=(SerialHandle &&other) noexcept;
    SerialHandle(const SerialHandle &) = delete;
    SerialHandle &operator=(const SerialHandle &) = delete;

    int fd() const noexcept { return m_fd; }
    bool isOpen() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return isOpen(); }

    // Gives up ownership; the handle is closed afterwards.
    int release() noexcept;
    // Drops the exclusive claim (TIOCNXCL), then closes. A pty slave keeps
    // its claim after the last close while the master lives, so the next
    // opener would be refused without this.
    void close() noexcept;

private:
    int m_fd = -1;
};

} // namespace slate::platform
