// Validation of a long received stream of mixed valid and broken frames, beside
// a plain copy of the same buffer, in MB/s.
#include "device/protocol/CommandFrame.h"

#include <benchmark/benchmark.h>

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

} // namespace
