// Validation of a long received stream of mixed valid and broken frames, beside
// a plain copy and a plain byte scan of the same buffer, in MB/s; and the same
// stream cut into reads through the scanner and the stream reassembler.
#include "device/link/StreamReassembler.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/FrameScanner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

using namespace slate;

namespace {

std::vector<std::uint8_t> mixedStream(std::size_t frames)
{
    std::mt19937 rng(42);
    std::vector<std::uint8_t> out;
    out.reserve(frames * (CommandFrame::kSize + 4));
    for (std::size_t i = 0; i < frames; ++i) {
        auto params = CommandFrame::blankParams();
        for (auto &p : params)
            p = std::uint8_t(rng());
        auto bytes = CommandFrame::build(std::uint16_t(rng()), params).bytes();
        switch (rng() % 4) {
        case 0: bytes[38] ^= 0x01; break; // broken checksum
        case 1: out.push_back(std::uint8_t(rng())); break; // stray byte before the frame
        default: break;
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

const std::vector<std::uint8_t> &stream()
{
    static const auto s = mixedStream(100000);
    return s;
}

void BM_ValidateStream(benchmark::State &state)
{
    const auto &buf = stream();
    for (auto _ : state) {
        std::size_t valid = 0;
        std::size_t at = 0;
        const std::span<const std::uint8_t> all(buf);
        while (at + CommandFrame::kSize <= buf.size()) {
            if (CommandFrame::isValid(all.subspan(at))) {
                ++valid;
                at += CommandFrame::kSize;
            } else {
                ++at;
            }
        }
        benchmark::DoNotOptimize(valid);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buf.size()));
}
BENCHMARK(BM_ValidateStream);

void BM_PlainCopy(benchmark::State &state)
{
    const auto &buf = stream();
    std::vector<std::uint8_t> copy(buf.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), buf.data(), buf.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buf.size()));
}
BENCHMARK(BM_PlainCopy);

// Every byte looked at once: the floor for any scan of the stream.
void BM_PlainScan(benchmark::State &state)
{
    const auto &buf = stream();
    for (auto _ : state) {
        const auto starts = std::count(buf.begin(), buf.end(), CommandFrame::kStart0);
        benchmark::DoNotOptimize(starts);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buf.size()));
}
BENCHMARK(BM_PlainScan);

void BM_ScanWholeRun(benchmark::State &state)
{
    const auto &buf = stream();
    std::size_t frames = 0;
    const FrameScanner::FrameHandler count = [&frames](const CommandFrame &) { ++frames; };
    for (auto _ : state)
        FrameScanner::Scan(buf, count);
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buf.size()));
}
BENCHMARK(BM_ScanWholeRun);

// The stream as a serial port or TCP socket delivers it: reads of the given
// size that cut frames, so bytes are pending between most reads.
void BM_ReassembleReads(benchmark::State &state)
{
    const auto &buf = stream();
    const std::size_t readSize = std::size_t(state.range(0));
    std::size_t frames = 0;
    const FrameScanner::FrameHandler count = [&frames](const CommandFrame &) { ++frames; };
    for (auto _ : state) {
        StreamReassembler reassembler;
        const std::span<const std::uint8_t> all(buf);
        for (std::size_t at = 0; at < all.size(); at += readSize)
            reassembler.Feed(all.subspan(at, std::min(readSize, all.size() - at)), count);
    }
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buf.size()));
}
BENCHMARK(BM_ReassembleReads)->Arg(100)->Arg(4096)->Arg(65536);

} // namespace
