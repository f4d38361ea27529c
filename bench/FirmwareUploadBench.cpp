// A firmware upload to a simulated board on loopback beside a plain socket
// copy of the same file in the same 2048-byte pieces to a reader that only
// drains, so the cost of the exchange itself (frames, progress, the SHA-256
// check of what was sent) shows as the gap between the two.
#include "shell/firmware/FirmwareSession.h"
#include "sim/procsim/SimFirmwareBoard.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <functional>
#include <thread>

using namespace slate;

namespace {

constexpr int kPackageBytes = 16 * 1024 * 1024;

struct PackageFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("netVdoInput_main.tar.gz"));
    PackageDigest digest;
    PackageFile()
    {
        QByteArray bytes(kPackageBytes, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 31 + (i >> 9));
        bytes[0] = char(0x1F);
        bytes[1] = char(0x8B);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        digest = InspectPackage(path).digest;
    }
};

PackageFile &Package()
{
    static PackageFile package;
    return package;
}

void BM_UploadToSimulatedBoard(benchmark::State &state)
{
    sim::SimFirmwareBoard board(sim::SimFirmwareBoard::Kind::Input);
    if (!board.Start()) {
        state.SkipWithError("board cannot listen on 127.0.0.1");
        return;
    }
    Package(); // written before the clock runs
    FirmwareTiming timing;
    timing.afterStart = timing.beforeEndInput = std::chrono::milliseconds(0);
    std::atomic<bool> stop{false};
    const FirmwareTarget target{BoardKind::Input, 0x3000, asio::ip::make_address_v4("127.0.0.1"), board.Port()};
    for (auto _ : state) {
        FirmwareUpload upload(target, Package().path, Package().digest, timing, stop);
        if (upload.Run([](int) {}) != FirmwareOutcome::Succeeded) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}

// A loopback listener whose thread serves one connection after another with
// `serve`; it ends with the benchmark.
class LoopbackPeer {
public:
    explicit LoopbackPeer(std::function<void(asio::ip::tcp::socket &)> serve)
        : m_acceptor(m_io, {asio::ip::make_address_v4("127.0.0.1"), 0}), m_endpoint(m_acceptor.local_endpoint())
    {
        m_thread = std::thread([this, serve = std::move(serve)] {
            for (;;) {
                asio::ip::tcp::socket peer(m_io);
                std::error_code ec;
                m_acceptor.accept(peer, ec);
                if (ec || m_stopping)
                    return;
                serve(peer);
            }
        });
    }
    ~LoopbackPeer()
    {
        // The thread is blocked in accept: one last connection releases it.
        m_stopping = true;
        std::error_code ignored;
        asio::ip::tcp::socket wake(m_io);
        wake.connect(m_endpoint, ignored);
        m_thread.join();
    }
    const asio::ip::tcp::endpoint &endpoint() const { return m_endpoint; }

private:
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    asio::ip::tcp::endpoint m_endpoint;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// A board that does no more than the plain copy's drain does: it reads the
// start frame, the package into one buffer and the end frame, answers
// success and waits for the hang-up. (The simulated board keeps every
// package it got, which is the simulator's cost, not the upload's.)
void BM_UploadToLeanBoard(benchmark::State &state)
{
    Package();
    const LoopbackPeer board([](asio::ip::tcp::socket &peer) {
        std::error_code ec;
        std::array<std::uint8_t, 15> frame{};
        asio::read(peer, asio::buffer(frame), ec);
        const std::size_t length = std::size_t(frame[7]) | (std::size_t(frame[8]) << 8) |
                                   (std::size_t(frame[9]) << 16) | (std::size_t(frame[10]) << 24);
        std::array<char, 65536> sink{};
        for (std::size_t total = 0; !ec && total < length;)
            total += peer.read_some(asio::buffer(sink.data(), std::min(sink.size(), length - total)), ec);
        asio::read(peer, asio::buffer(frame), ec);
        const std::array<std::uint8_t, 15> result{0xFF, 0x01, 0, 0, 0, 0, 0x60, 1, 0, 0, 0, 0, 0, 0, 0};
        asio::write(peer, asio::buffer(result), ec);
        while (!ec)
            peer.read_some(asio::buffer(sink), ec);
    });
    FirmwareTiming timing;
    timing.afterStart = timing.beforeEndInput = std::chrono::milliseconds(0);
    std::atomic<bool> stop{false};
    const FirmwareTarget target{BoardKind::Input, 0x3000, board.endpoint().address().to_v4(), board.endpoint().port()};
    for (auto _ : state) {
        FirmwareUpload upload(target, Package().path, Package().digest, timing, stop);
        if (upload.Run([](int) {}) != FirmwareOutcome::Succeeded) {
            state.SkipWithError("upload failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}

void BM_PlainSocketCopy(benchmark::State &state)
{
    Package();
    const LoopbackPeer drain([](asio::ip::tcp::socket &peer) {
        std::error_code ec;
        std::array<char, 65536> sink{};
        std::size_t total = 0;
        while (total < std::size_t(kPackageBytes)) {
            const std::size_t n = peer.read_some(asio::buffer(sink), ec);
            if (ec)
                break;
            total += n;
        }
        const char done = 1;
        asio::write(peer, asio::buffer(&done, 1), ec);
    });
    for (auto _ : state) {
        asio::io_context client;
        asio::ip::tcp::socket socket(client);
        socket.connect(drain.endpoint());
        QFile file(Package().path);
        file.open(QIODevice::ReadOnly);
        std::array<char, kFirmwarePiece> piece{};
        for (qint64 n; (n = file.read(piece.data(), qint64(piece.size()))) > 0;)
            asio::write(socket, asio::buffer(piece.data(), std::size_t(n)));
        char done = 0;
        asio::read(socket, asio::buffer(&done, 1));
    }
    state.SetBytesProcessed(state.iterations() * kPackageBytes);
}

} // namespace

BENCHMARK(BM_UploadToSimulatedBoard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadToLeanBoard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
