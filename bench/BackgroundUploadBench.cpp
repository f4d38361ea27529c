// A 1920 x 1080 background picture uploaded to the simulated processor on
// loopback (erase, header, chunks by TCP, each waiting for its
// acknowledgement) beside the protocol's floor, the same number of
// 1360-byte packages over plain TCP each waiting for a 39-byte answer, and
// beside a plain TCP copy of the picture's bytes.
#include "device/link/CFXSocket.h"
#include "device/protocol/ReplyIds.h"
#include "overlays/BackgroundUpload.h"
#include "sim/procsim/SimBackgrounds.h"
#include "sim/procsim/SimTcpSide.h"
#include "sim/procsim/SimulatorLink.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

using namespace slate;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// Picture bytes without the 54-byte header: 1920 * 3 * 1080 = 6,220,800. A 24-bit row is 5760
// bytes, already a multiple of 4, so rows carry no padding.
constexpr std::int64_t kStreamBytes = std::int64_t(kWidth) * 3 * kHeight;
// Ceiling division into 1344-byte chunks: 6,220,800 / 1344 is 4628 full chunks with 768 bytes left
// over, so 4629.
constexpr int kChunks = int((kStreamBytes + 1343) / 1344);

struct PictureFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("wall.bmp"));
    PictureFile()
    {
        // The 14-byte file header and the 40-byte info header together make the 54 bytes before
        // the pixels.
        QByteArray b(54 + kWidth * 3 * kHeight, '\0');
        // Writes the n low bytes of v at b[at], least significant first, as the BMP header fields
        // require.
        auto put = [&](int at, std::uint32_t v, int n) {
            for (int k = 0; k < n; ++k)
                b[at + k] = char(v >> (8 * k));
        };
        b[0] = 'B';
        b[1] = 'M';
        put(2, std::uint32_t(b.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, kWidth, 4);
        put(22, kHeight, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        // A repeating non-constant pattern, so the pixels are not all one value.
        for (int i = 54; i < b.size(); ++i)
            b[i] = char(i * 7);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }
};

void BM_UploadToSimulator(benchmark::State &state)
{
    // Static, so the 6 MB file is written once, before any timing, and reused by every run of this
    // benchmark.
    static PictureFile picture;
    sim::ProcessorSimulator processor{"127.0.0.2"};
    // Port 0 takes a free port, which Port() reports for the connect below.
    sim::SimTcpSide tcp{processor, "127.0.0.2", 0};
    sim::SimBackgrounds store;
    store.Install(processor);
    if (!processor.Start() || !tcp.Start()) {
        state.SkipWithError("the simulator cannot listen on 127.0.0.2");
        return;
    }
    auto link = sim::ConnectedLinkTo(processor);
    std::promise<bool> connected;
    link->ConnectTcp(QStringLiteral("127.0.0.2"), tcp.Port(), kTcpConnectTimeoutMs,
                     [&](bool ok) { connected.set_value(ok); });
    // Blocks until ConnectTcp's callback has answered; set_value may be called only once.
    if (!connected.get_future().get()) {
        state.SkipWithError("no TCP link");
        return;
    }
    link->SetConnected(true);

    std::mutex lock;
    std::condition_variable wake;
    std::deque<ReplyRecord> replies;
    // Both reply kinds go through one mutex-guarded queue that the loop below drains on this
    // thread.
    for (std::int16_t key : {std::int16_t(RPL_ERASE_DONE), std::int16_t(RPL_UPLOAD_STATUS)})
        link->RegisterCallback([&](const ReplyRecord &r) {
            std::lock_guard g(lock);
            replies.push_back(r);
            wake.notify_one();
        }, key);
    bool pause = false;
    int headers = 0;
    BackgroundUpload upload(
        // The header's pause ends below once the processor has the header.
        BackgroundUploadLink{[&](std::uint16_t id, const CommandFrame::Params &p, DepartureNotice departed) {
                                 // Counts the header commands sent, so the loop can tell when the
                                 // simulator's store has received each of them.
                                 if (id == 0x0135 && p[0] == 0 && p[1] == 0xAA)
                                     ++headers;
                                 link->SendCommand(id, p);
                                 // The departure time is taken from the link's clock right after
                                 // the frame is queued.
                                 if (departed)
                                     departed(link->Now());
                             },
                             [&](int offset, int length, std::span<const std::uint8_t> data) {
                                 link->SendLargePackage(offset, length, data);
                             },
                             [&] { return link->Now(); }},
        OverlayTimers{[&](int id, int) { pause = pause || id == BackgroundUpload::kTimerHeaderPause; },
                      [&](int id) {
                          // Only the header pause is tracked. Other timers the upload starts are
                          // never fired here.
                          if (id == BackgroundUpload::kTimerHeaderPause)
                              pause = false;
                      }},
        BackgroundUploadView{});
    for (auto _ : state) {
        upload.Start({{0, 0, MakePortId(0, 1, 0x0800), QStringLiteral("A"), picture.path}});
        while (upload.Running()) {
            // The header's pause ends once the processor has the header.
            if (pause && store.Headers() == headers) {
                pause = false;
                // Fires the pause timer at once instead of waiting out its delay. `continue`
                // re-checks Running() before waiting for replies.
                upload.OnTimer(BackgroundUpload::kTimerHeaderPause);
                continue;
            }
            std::unique_lock g(lock);
            // The 1 ms bound makes the pause check run again even when no reply arrives.
            wake.wait_for(g, std::chrono::milliseconds(1), [&] { return !replies.empty(); });
            std::deque<ReplyRecord> now;
            // Replies are handled outside the lock, so callbacks on the link's side can keep
            // queueing while the upload sends the next chunk.
            now.swap(replies);
            g.unlock();
            for (const ReplyRecord &r : now) {
                if (auto *e = std::get_if<EraseDoneReply>(&r))
                    upload.OnEraseDone(e->values[1], e->values[0], e->values[2], e->values[3] == 0);
                else if (auto *s = std::get_if<UploadStatusReply>(&r))
                    upload.OnUploadStatus(s->value3, s->offset);
            }
        }
    }
    // Counts only the pixel bytes, the same figure the two TCP baselines report.
    state.SetBytesProcessed(state.iterations() * kStreamBytes);
    state.counters["chunks"] = kChunks;
    // Releases the link before the mutex, queue and upload, which its callbacks reference, are
    // destroyed; those locals were declared after it.
    link.reset();
}

// Drains a TCP peer; with answer, answers every 1360 bytes with 39.
struct Peer {
    asio::io_context io;
    // The acceptor listens from construction, before the thread starts, so the client's connect
    // cannot come too early.
    asio::ip::tcp::acceptor acceptor{io, {asio::ip::make_address_v4("127.0.0.1"), 0}};
    std::thread thread;
    explicit Peer(bool answer)
    {
        // The thread returns on the first read or write error, which is how the client's close
        // ends it.
        thread = std::thread([this, answer] {
            asio::ip::tcp::socket s(io);
            acceptor.accept(s);
            std::array<std::uint8_t, 1360> package{};
            std::array<std::uint8_t, 39> reply{};
            std::error_code ec;
            for (;;) {
                if (answer) {
                    // In answer mode it reads exactly one 1360-byte package before each 39-byte
                    // reply, so the client's write/read pairs stay in lockstep.
                    asio::read(s, asio::buffer(package), ec);
                    if (ec)
                        return;
                    asio::write(s, asio::buffer(reply), ec);
                } else {
                    std::array<std::uint8_t, 65536> sink{};
                    s.read_some(asio::buffer(sink), ec);
                }
                if (ec)
                    return;
            }
        });
    }
    // Join waits for the thread, which ends only after the client socket is closed; the benchmarks
    // close it first.
    ~Peer() { thread.join(); }
};

void BM_ProtocolFloor(benchmark::State &state)
{
    Peer peer(true);
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect(peer.acceptor.local_endpoint());
    // Nagle's delay is disabled, so each small package leaves at once and each round trip is timed
    // on its own.
    s.set_option(asio::ip::tcp::no_delay(true));
    std::array<std::uint8_t, 1360> package{};
    std::array<std::uint8_t, 39> reply{};
    for (auto _ : state)
        for (int k = 0; k < kChunks; ++k) {
            asio::write(s, asio::buffer(package));
            asio::read(s, asio::buffer(reply));
        }
    state.SetBytesProcessed(state.iterations() * kStreamBytes);
    s.close();
}

void BM_PlainTcpCopy(benchmark::State &state)
{
    Peer peer(false);
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect(peer.acceptor.local_endpoint());
    std::vector<std::uint8_t> bytes(std::size_t(kStreamBytes), 0x5A);
    // The whole picture goes out in one write, with no waiting for answers.
    for (auto _ : state)
        asio::write(s, asio::buffer(bytes));
    state.SetBytesProcessed(state.iterations() * kStreamBytes);
    s.close();
}

} // namespace

// Real time, because most of the work happens on the simulator's and link's threads, not the
// benchmark's.
BENCHMARK(BM_UploadToSimulator)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProtocolFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainTcpCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
