#pragma once

#include "device/link/AsyDevice.h"
#include "device/link/LinkTransport.h"
#include "platform/SerialHandle.h"

#include <QString>

#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <system_error>
#include <vector>

namespace slate {

class CSerialPort;

// Listener of a serial port. Called on a worker thread, under the port's
// listener lock, so a listener removed from the port is never called again.
class SerialPort_Event {
public:
    virtual ~SerialPort_Event() = default;
    virtual void OnReceive(const std::uint8_t *data, int length) = 0;
    // The port failed for good (an unplugged adapter, a hung-up line) and
    // was closed. Not called for the port's own Close.
    virtual void OnPortLost(CSerialPort *port) = 0;
};

// A serial device served by the worker pool: open (exclusive, raw 8N1 at any
// rate, purged), bind to the pool with IocpAssociate, then PostRead one
// buffer of the read pool. One object per opening: a closed port stays
// closed, so a late completion can never reach a later opening. Made with
// Create: completions hold the port only weakly, so it may go while
// operations are outstanding.
class CSerialPort final : public AsyIODevice,
                          public LinkTransport,
                          public std::enable_shared_from_this<CSerialPort> {
public:
    static constexpr std::size_t kReadLength = 0x4000;

    static std::shared_ptr<CSerialPort> Create();
    ~CSerialPort() override;

    // COM number as stored in the settings; below 1 fails. Fails on a port
    // that was opened before.
    [[nodiscard]] bool Open(int port, int baud);
    // Any tty path, e.g. a pseudo-terminal's slave.
    [[nodiscard]] bool OpenDevice(const QString &devicePath, int baud);
    bool IsOpen() const;
    // Why the last Open failed (busy, absent, bad rate).
    std::error_code LastError() const;

    // Listeners are called in the order added; a listener is added once.
    void AddListener(SerialPort_Event *listener);
    void RemoveListener(SerialPort_Event *listener);

    // --- LinkTransport
    void WriteBytes(std::span<const std::uint8_t> bytes) override;
    void WriteBytesTimed(std::span<const std::uint8_t> bytes, std::function<void()> begun) override;
    // Drops the bytes not yet sent (and those not yet read), the exclusive
    // claim, and closes; outstanding operations end without effect. Safe
    // from any thread, also from a listener.
    void Close() override;

    // --- AsyIODevice
    int GetHandle() const override;
    std::uintptr_t GetCompletionKey() const override { return 0; }
    void OnRecv(const IoResult &result) override;
    void OnSend(const IoResult &) override {}
    void OnClose() override;
    void OnRecvFailed(std::error_code error, const IoResult &result) override;
    bool WriteOverlapped(IoBuffer *buffer, int length) override;
    bool ReadOverlapped(IoBuffer *buffer) override;

private:
    CSerialPort() = default;
    // A port object opens once; false (already_connected) on a second try.
    bool ClaimForOpening();
    bool Adopt(platform::SerialHandle handle, std::error_code error);
    bool EnsureStream();
    friend struct StreamWrite;
    std::pair<std::unique_lock<std::mutex>, asio::posix::stream_descriptor *> LockedWriteStream();
    void Lose();

    mutable std::mutex m_ioLock; // the descriptor and the state below
    platform::SerialHandle m_handle; // opened, not yet handed to the pool
    std::shared_ptr<asio::io_context> m_context; // outlives m_stream
    std::unique_ptr<asio::posix::stream_descriptor> m_stream;
    bool m_open = false;
    bool m_used = false;
    std::error_code m_lastError;

    std::recursive_mutex m_listenerLock;
    std::vector<SerialPort_Event *> m_listeners;
};

} // namespace slate
