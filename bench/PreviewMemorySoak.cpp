// Memory of the live previews under broken H.264: nine players sharing their
// threads, as the nine streams of one board do, each fed 30 frames a second
// of which a share is broken (parameter sets declaring another picture size,
// frames cut short, bytes changed, random bytes, random NAL units). Prints
// the resident memory (RSS) once a minute; it should stay flat.
//
//   PreviewMemorySoak [--minutes N] [--broken PERCENT] [--sets-only] [--seed N]
//
// --sets-only: every broken frame is an intra frame whose sequence parameter
// set declares a random size (up to 4096 x 2304).
#include "platform/H264Decoder.h"
#include "sim/procsim/SimPreviewClip.h"
#include "workarea/preview/PreviewPlayer.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace slate;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The nine players share one `PreviewPlayerThreads` (made below), so this is also the number of
// streams those threads serve.
constexpr int kStreams = 9;
// A 33 ms step gives about 30 frames a second. Integer division further down turns a minute into
// 60000 / 33 = 1818 ticks, which is 59.994 s of feeding.
constexpr auto kFrameInterval = 33ms;

struct Options {
    int minutes = 10;
    int brokenPercent = 30;
    bool setsOnly = false;
    unsigned seed = 1;
};

// `value()` consumes the next argument and gives 0 when it is missing or not a number. So
// `--minutes` alone becomes 1, `--broken 150` becomes 100, and any unknown word prints the usage
// and exits with status 2.
Options ParseOptions(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
        if (arg == "--minutes")
            o.minutes = std::max(1, value());
        else if (arg == "--broken")
            o.brokenPercent = std::clamp(value(), 0, 100);
        else if (arg == "--sets-only")
            o.setsOnly = true;
        else if (arg == "--seed")
            o.seed = unsigned(value());
        else {
            std::fprintf(stderr, "usage: %s [--minutes N] [--broken PERCENT] [--sets-only] [--seed N]\n", argv[0]);
            std::exit(2);
        }
    }
    return o;
}

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const char *key)
{
    // The key must be followed directly by ':'. For "VmRSS:   51200 kB", `atol` skips the spaces
    // and stops at " kB", giving 51200. The result is -1 when no line matches.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

// Returns the first NAL unit of type 7 (a sequence parameter set), or an empty vector when the
// frame has none.
Bytes SequenceParameterSet(const Bytes &frame)
{
    for (const Bytes &unit : sim::NalUnits(frame))
        if (sim::NalType(unit) == 7)
            return unit;
    return {};
}

// The broken frames.
class BrokenFrames {
public:
    // `m_intra` points into `clip.frames`, so the clip must outlive this object, as it does in
    // `main`.
    BrokenFrames(const sim::SimPreviewClip &clip, unsigned seed, bool setsOnly)
        : m_clip(clip), m_random(seed), m_setsOnly(setsOnly)
    {
        // Parameter sets of the same encoder at random sizes: an intra frame
        // of the clip given one of them decodes as far as its slices allow
        // and makes the decoder take the size declared.
        for (int i = 0; i < 24; ++i) {
            // Sizes are multiples of 16, from 16 x 16 up to 4096 x 2304. A size the encoder yields
            // no frame or no set for is skipped, so `m_sets` can end up with fewer than 24
            // entries.
            const int width = 16 * Between(1, 256), height = 16 * Between(1, 144);
            const auto one = sim::SimPreviewClip::Make(1, 1, 1, width, height, 0);
            if (!one.frames.empty())
                if (Bytes sps = SequenceParameterSet(one.frames.front()); !sps.empty())
                    m_sets.push_back(std::move(sps));
        }
        for (const Bytes &frame : clip.frames)
            if (!SequenceParameterSet(frame).empty())
                m_intra.push_back(&frame);
    }

    Bytes Next()
    {
        // Without `--sets-only`, each of the five kinds is drawn with equal chance. `valid` is
        // drawn on every call, whichever kind is picked.
        const int kind = m_setsOnly ? 0 : Between(0, 4);
        const Bytes &valid = m_clip.frames[std::size_t(Between(0, int(m_clip.frames.size()) - 1))];
        switch (kind) {
        case 0: return WithOtherSize();
        // Keeps the first 1 to all of the frame's bytes, so now and then the frame stays whole.
        case 1: return Bytes(valid.begin(), valid.begin() + Between(1, int(valid.size())));
        case 2: {
            Bytes changed = valid;
            // Between 1 and 16 writes at random places. A place can be hit twice, and a new value
            // can equal the old one.
            for (int n = Between(1, 16); n > 0; --n)
                changed[std::size_t(Between(0, int(changed.size()) - 1))] = std::uint8_t(Between(0, 255));
            return changed;
        }
        case 3: return Random(Between(1, 60000));
        default: {
            // 0x60 | type sets nal_ref_idc to 3 and leaves the forbidden bit clear. Types 1, 5, 7
            // and 8 are a non-IDR slice, an IDR slice, a sequence parameter set and a picture
            // parameter set. The four-byte start code comes first.
            static constexpr int kTypes[] = {1, 5, 7, 8};
            Bytes unit{0, 0, 0, 1, std::uint8_t(0x60 | kTypes[Between(0, 3)])};
            const Bytes tail = Random(Between(4, 2000));
            unit.insert(unit.end(), tail.begin(), tail.end());
            return unit;
        }
        }
    }

private:
    // Both ends are included: `Between(0, 4)` can return 4.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    Bytes Random(int length)
    {
        Bytes out(static_cast<std::size_t>(length));
        for (auto &b : out)
            b = std::uint8_t(m_random());
        return out;
    }
    Bytes WithOtherSize()
    {
        // Falls back to 100 random bytes when no set or no intra frame was found.
        if (m_sets.empty() || m_intra.empty())
            return Random(100);
        // One random-size sequence parameter set, then every other unit of one intra frame of the
        // 352 x 240 clip. The slices then disagree with the size the set declares.
        Bytes out = m_sets[std::size_t(Between(0, int(m_sets.size()) - 1))];
        for (const Bytes &unit : sim::NalUnits(*m_intra[std::size_t(Between(0, int(m_intra.size()) - 1))]))
            if (sim::NalType(unit) != 7)
                out.insert(out.end(), unit.begin(), unit.end());
        return out;
    }

    const sim::SimPreviewClip &m_clip;
    std::mt19937 m_random;
    bool m_setsOnly;
    std::vector<Bytes> m_sets;
    std::vector<const Bytes *> m_intra;
};

// Accepts every picture and draws nothing.
class CountingSink : public PreviewVideoSink {
public:
    bool Draw(CellVideoSink &, const platform::YuvPlanes &) override { return true; }
};

} // namespace

int main(int argc, char **argv)
{
    const Options options = ParseOptions(argc, argv);
    // The level is global, so it also silences the decoders' messages about the broken input.
    av_log_set_level(AV_LOG_QUIET); // the encoder making the clips
    const sim::SimPreviewClip clip = sim::SimPreviewClip::Make(60, 5, 30, 352, 240, 48);
    if (clip.frames.empty()) {
        std::fprintf(stderr, "no H.264 encoder\n");
        return 1;
    }
    BrokenFrames broken(clip, options.seed, options.setsOnly);
    // A generator separate from the one in `BrokenFrames`. The choice between broken and valid
    // frames therefore does not depend on how many numbers `Next()` draws.
    std::mt19937 pick(options.seed + 1);

    const auto sink = std::make_shared<CountingSink>();
    const auto threads = std::make_shared<PreviewPlayerThreads>();
    std::vector<std::unique_ptr<PreviewPlayer>> players;
    std::vector<std::shared_ptr<CellVideoSink>> outputs;
    for (int p = 0; p < kStreams; ++p) {
        PreviewPlayer::Settings settings;
        settings.decoderFactory = platform::H264DecoderFactory();
        settings.sink = sink;
        settings.threads = threads;
        players.push_back(std::make_unique<PreviewPlayer>(settings));
        outputs.push_back(std::make_shared<CellVideoSink>(p));
        outputs.back()->window = 1;
        players.back()->SetPictureSize(352, 240);
        players.back()->SetOutput(0, outputs.back());
        players.back()->Start();
    }

    // Sums the counts of the nine players. The RSS it returns comes from a second read of /proc,
    // so it can differ slightly from the figure printed.
    const auto report = [&](int minute) {
        PreviewPlayer::Counts total;
        for (const auto &p : players) {
            const PreviewPlayer::Counts c = p->counts();
            total.framesDecoded += c.framesDecoded;
            total.decodeErrors += c.decodeErrors;
            total.framesDropped += c.framesDropped;
            total.picturesDrawn += c.picturesDrawn;
        }
        // What the program holds of it: the heap's bytes in use, glibc's own figure.
        const struct mallinfo2 heap = mallinfo2();
        // "Heap in use" is `uordblks` (bytes in allocated ordinary chunks) plus `hblkhd` (bytes in
        // mmapped blocks).
        std::printf("minute %2d: RSS %6.1f MB (peak %6.1f MB, heap in use %6.1f MB); frames decoded %d, refused or "
                    "failed %d, dropped %d; pictures %d\n",
                    minute, double(StatusKb("VmRSS")) / 1024.0, double(StatusKb("VmHWM")) / 1024.0,
                    double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0), total.framesDecoded, total.decodeErrors,
                    total.framesDropped, total.picturesDrawn);
        std::fflush(stdout);
        return double(StatusKb("VmRSS")) / 1024.0;
    };

    std::printf("nine players, 30 frames a second each, %d %% broken%s, %d minutes\n", options.brokenPercent,
                options.setsOnly ? " (parameter sets of random sizes)" : "", options.minutes);
    // Minute 0 is the baseline before any frame is fed, so the last line prints `minutes + 1`
    // figures.
    std::vector<double> rss{report(0)};
    std::size_t frame = 0;
    auto next = std::chrono::steady_clock::now();
    const auto ticksPerMinute = std::chrono::duration_cast<std::chrono::milliseconds>(1min) / kFrameInterval;
    for (int minute = 1; minute <= options.minutes; ++minute) {
        for (long tick = 0; tick < ticksPerMinute; ++tick) {
            for (auto &player : players) {
                // `pick() % 100` lies in 0..99. With 30, the values 0..29 push a broken frame:
                // about 30 % of pushes, drawn independently for each player and each tick.
                if (int(pick() % 100) < options.brokenPercent)
                    player->PushPacket(broken.Next());
                else
                    player->PushPacket(clip.frames[frame]);
            }
            // One index is shared by all players, and it advances even when a player got a broken
            // frame. That player's decoder then misses the valid frame of that tick.
            frame = (frame + 1) % clip.frames.size();
            next += kFrameInterval;
            // The deadline is absolute. When a round of pushes overruns, the next sleep returns at
            // once, so the average rate holds.
            std::this_thread::sleep_until(next);
        }
        rss.push_back(report(minute));
    }
    for (auto &p : players)
        p->Stop();
    std::printf("RSS by minute (MB):");
    for (double r : rss)
        std::printf(" %.0f", r);
    std::printf("\n");
    return 0;
}
