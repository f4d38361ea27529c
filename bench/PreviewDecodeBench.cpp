// Live-preview decoding: the player's decode and picture copy per frame of a
// 352 x 240 clip beside libavcodec alone on the same stream, nine players
// fed at 30 frames a second (process CPU time over real time = cores used),
// and the age of the picture shown when drawing is slow.
#include "platform/H264Decoder.h"
#include "sim/procsim/SimPreviewClip.h"
#include "workarea/preview/PreviewPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <time.h>

using namespace slate;
using namespace std::chrono_literals;

namespace {

const sim::SimPreviewClip &Clip()
{
    static const sim::SimPreviewClip clip = sim::SimPreviewClip::Make(60, 5, 30, 352, 240, 48);
    return clip;
}

// libavcodec alone: send each frame, receive its picture.
void BM_BareAvcodec(benchmark::State &state)
{
    const auto &frames = Clip().frames;
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext *c = avcodec_alloc_context3(codec);
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(c, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    std::size_t i = 0;
    for (auto _ : state) {
        packet->data = const_cast<std::uint8_t *>(frames[i].data());
        packet->size = int(frames[i].size());
        avcodec_send_packet(c, packet);
        while (avcodec_receive_frame(c, frame) == 0)
            av_frame_unref(frame);
        i = (i + 1) % frames.size();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
}
BENCHMARK(BM_BareAvcodec)->Unit(benchmark::kMicrosecond);

// Counts pictures. The waiter polls instead of sleeping on a condition, so
// drawing wakes no thread: what the player's threads spend is their own.
class CountingSink : public PreviewVideoSink {
public:
    std::atomic<int> drawn{0};
    bool Draw(CellVideoSink &, const platform::YuvPlanes &) override
    {
        ++drawn;
        return true;
    }
    void WaitBeyond(int count) const
    {
        while (drawn.load() <= count)
            std::this_thread::yield();
    }
};

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The player's whole path up to the sink: ring, decode, picture copy, render
// hand-over. CPU is the whole process's; "player_us" leaves out this thread,
// which only pushes a frame and polls for its picture.
void BM_PlayerDecodeAndCopy(benchmark::State &state)
{
    const auto &frames = Clip().frames;
    auto sink = std::make_shared<CountingSink>();
    PreviewPlayer player({platform::H264DecoderFactory(), sink, 0ms, nullptr});
    player.SetPictureSize(352, 240);
    auto output = std::make_shared<CellVideoSink>(0);
    output->window = 1;
    player.SetOutput(0, output);
    player.Start();
    std::size_t i = 0;
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        const int before = sink->drawn;
        player.PushPacket(frames[i]);
        sink->WaitBeyond(before);
        i = (i + 1) % frames.size();
    }
    const double playerCpu = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0);
    player.Stop();
    state.counters["player_us"] = benchmark::Counter(playerCpu * 1e6 / double(state.iterations()));
}
BENCHMARK(BM_PlayerDecodeAndCopy)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Nine streams at 30 frames a second: each second feeds every stream 30
// frames, one every 33 ms. `feed` pushes one frame of one stream.
template <typename Feed>
void FeedOneSecond(std::size_t &i, int streams, Feed &&feed)
{
    const auto &frames = Clip().frames;
    auto next = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 30; ++tick) {
        for (int s = 0; s < streams; ++s)
            feed(s, frames[i]);
        i = (i + 1) % frames.size();
        next += 33ms;
        std::this_thread::sleep_until(next);
    }
}

// Nine players, one second per iteration, after a first second of warm-up
// (decoders and buffers made). They share their threads, as the nine streams
// of one board do in the program.
void BM_NineStreamsAt30Fps(benchmark::State &state)
{
    auto sink = std::make_shared<CountingSink>();
    const auto threads = std::make_shared<PreviewPlayerThreads>();
    std::vector<std::unique_ptr<PreviewPlayer>> players;
    for (int p = 0; p < 9; ++p) {
        players.push_back(
            std::make_unique<PreviewPlayer>(PreviewPlayer::Settings{platform::H264DecoderFactory(), sink, 10ms, threads}));
        auto output = std::make_shared<CellVideoSink>(p);
        output->window = 1;
        players.back()->SetPictureSize(352, 240);
        players.back()->SetOutput(0, output);
        players.back()->Start();
    }
    std::size_t i = 0;
    const auto push = [&](int s, const std::vector<std::uint8_t> &frame) { players[std::size_t(s)]->PushPacket(frame); };
    FeedOneSecond(i, 9, push);
    for (auto _ : state)
        FeedOneSecond(i, 9, push);
    for (auto &p : players)
        p->Stop();
    state.counters["pictures"] = double(sink->drawn.load());
}
BENCHMARK(BM_NineStreamsAt30Fps)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// The floor of the case above: nine libavcodec decoders fed the same frames
// at the same times on this thread, nothing else.
void BM_NineBareDecodersAt30Fps(benchmark::State &state)
{
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    std::vector<AVCodecContext *> contexts;
    for (int d = 0; d < 9; ++d) {
        AVCodecContext *c = avcodec_alloc_context3(codec);
        c->thread_count = 1;
        c->flags |= AV_CODEC_FLAG_LOW_DELAY;
        avcodec_open2(c, codec, nullptr);
        contexts.push_back(c);
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int pictures = 0;
    const auto decode = [&](int s, const std::vector<std::uint8_t> &bytes) {
        packet->data = const_cast<std::uint8_t *>(bytes.data());
        packet->size = int(bytes.size());
        avcodec_send_packet(contexts[std::size_t(s)], packet);
        while (avcodec_receive_frame(contexts[std::size_t(s)], frame) == 0) {
            ++pictures;
            av_frame_unref(frame);
        }
    };
    std::size_t i = 0;
    FeedOneSecond(i, 9, decode);
    for (auto _ : state)
        FeedOneSecond(i, 9, decode);
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext *c : contexts)
        avcodec_free_context(&c);
    state.counters["pictures"] = double(pictures);
}
BENCHMARK(BM_NineBareDecodersAt30Fps)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// Draws nothing, taking as long as a slow window would.
class SlowSink : public PreviewVideoSink {
public:
    explicit SlowSink(std::chrono::milliseconds draw) : m_draw(draw) {}
    bool Draw(CellVideoSink &, const platform::YuvPlanes &) override
    {
        std::this_thread::sleep_for(m_draw);
        return true;
    }

private:
    std::chrono::milliseconds m_draw;
};

// One player fed at 25 frames a second for ten seconds whose every drawing
// takes the argument's milliseconds. The picture shown must stay near live
// however slow the drawing: its age (from the frame's hand-over to the end
// of its drawing), looked at after every frame, against about two frame
// intervals and one drawing (`bound_ms`), at the start and at the end.
void BM_PictureAgeAt25FpsWithSlowDraws(benchmark::State &state)
{
    const std::chrono::milliseconds draw(state.range(0));
    constexpr auto kInterval = 40ms;
    constexpr int kFrames = 250;
    const auto &frames = Clip().frames;
    for (auto _ : state) {
        PreviewPlayer player({platform::H264DecoderFactory(), std::make_shared<SlowSink>(draw), 10ms, nullptr});
        player.SetPictureSize(352, 240);
        auto output = std::make_shared<CellVideoSink>(0);
        output->window = 1;
        player.SetOutput(0, output);
        player.Start();
        std::vector<double> ages; // ms
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            player.PushPacket(frames[std::size_t(i) % frames.size()]);
            next += kInterval;
            std::this_thread::sleep_until(next);
            ages.push_back(double(player.counts().lastPictureAge.count()) / 1000.0);
        }
        const PreviewPlayer::Counts counts = player.counts();
        player.Stop();
        const auto maxOf = [](auto from, auto to) { return *std::max_element(from, to); };
        state.counters["age_first_second_max_ms"] = maxOf(ages.begin() + 1, ages.begin() + 25);
        state.counters["age_last_second_max_ms"] = maxOf(ages.end() - 25, ages.end());
        state.counters["age_max_ms"] = maxOf(ages.begin() + 1, ages.end());
        std::sort(ages.begin(), ages.end());
        state.counters["age_median_ms"] = ages[ages.size() / 2];
        state.counters["bound_ms"] = double(2 * kInterval.count() + draw.count());
        state.counters["decoded_pct"] = 100.0 * counts.framesDecoded / kFrames;
        state.counters["drawn"] = counts.picturesDrawn;
        state.counters["pictures_dropped"] = counts.picturesDropped;
    }
}
BENCHMARK(BM_PictureAgeAt25FpsWithSlowDraws)->Arg(10)->Arg(32)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
