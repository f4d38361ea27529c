// What a sequence parameter set declares, read as far as the frame size
// through every optional part before it, and whether an Annex B frame keeps
// within a decoder's bounds.
#include "platform/H264SequenceSize.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace slate::platform;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the bits of a parameter set; the NAL unit gets its start code,
// header byte and emulation prevention bytes.
class SpsBitWriter {
public:
    // Appends the low count bits of value, most significant first: Bits(3, 5) gives 1, 0, 1.
    void Bits(int count, std::uint64_t value)
    {
        for (int i = count - 1; i >= 0; --i)
            m_bits.push_back(int(value >> i & 1u));
    }
    // Exp-Golomb code: value + 1 is written after as many zeros as it has bits past the first. For
    // value 3, code 4 (100) gets two zeros, giving 00100.
    void Unsigned(std::uint64_t value)
    {
        const std::uint64_t code = value + 1;
        int length = 0;
        // Finds the index of the highest set bit of code. code is at least 1, so the loop ends.
        while (code >> length > 1)
            ++length;
        Bits(length, 0);
        Bits(length + 1, code);
    }
    // Signed mapping onto the unsigned code: positive v becomes 2v - 1 and non-positive v becomes
    // -2v. So -3 is written as 6 and 5 as 9.
    void Signed(std::int64_t value) { Unsigned(value > 0 ? std::uint64_t(2 * value - 1) : std::uint64_t(-2 * value)); }
    // The payload after the header byte, with its stop bit and emulation prevention.
    Bytes Payload() const
    {
        // Works on a copy so that Payload stays const and can be called more than once.
        std::vector<int> bits = m_bits;
        // Adds the stop bit, then pads with zeros to a whole byte.
        bits.push_back(1);
        while (bits.size() % 8)
            bits.push_back(0);
        Bytes out;
        int zeros = 0;
        for (std::size_t i = 0; i < bits.size(); i += 8) {
            std::uint8_t byte = 0;
            for (int b = 0; b < 8; ++b)
                byte = std::uint8_t(byte << 1 | bits[i + std::size_t(b)]);
            // After two zero bytes, any byte of 3 or less gets a 3 in front of it. The payload
            // then never holds 00 00 00..03, so it can't look like a start code.
            if (zeros >= 2 && byte <= 3) {
                out.push_back(3);
                zeros = 0;
            }
            out.push_back(byte);
            // Counts the run of zero bytes just written. An inserted 3 broke the earlier run, so
            // only the current byte counts.
            zeros = byte == 0 ? zeros + 1 : 0;
        }
        return out;
    }

private:
    std::vector<int> m_bits;
};

// The defaults give profile 66, 4:2:0 at 8 bits and 22 x 15 macroblocks, which is 352 x 240, coded
// as frames only.
struct SpsFields {
    int profile = 66;
    int chromaFormat = 1;
    int lumaDepth = 8, chromaDepth = 8;
    std::vector<std::vector<int>> scalingDeltas; // per list present (the first ones), its first deltas
    int pictureOrderType = 0;
    std::vector<int> orderCycle; // type 1
    std::uint64_t referenceFrames = 1;
    std::uint64_t widthInMbsLess1 = 21;
    std::uint64_t heightInMapUnitsLess1 = 14;
    bool framesOnly = true;
};

// The deltas given, then the one that makes the next scale 0, which ends
// the list (the rest repeats the last scale).
void ScalingList(SpsBitWriter &w, const std::vector<int> &deltas)
{
    // Each delta moves the scale mod 256, starting from 8. Deltas {2, -1, 4} give 10, 9, 13, and
    // the closing delta is then -13.
    int last = 8;
    for (int d : deltas) {
        w.Signed(d);
        last = (last + d + 256) % 256;
        // A delta that already brings the scale to 0 ends the list, so nothing more is written, as
        // with {-8}.
        if (last == 0)
            return;
    }
    // Writes the delta back to 0 in the range -128..127. A scale of 200 gives +56, which wraps to
    // 0.
    w.Signed(last > 128 ? 256 - last : -last);
}

Bytes SpsPayload(const SpsFields &f)
{
    SpsBitWriter w;
    // profile_idc, a zero constraint byte, then level_idc.
    w.Bits(8, std::uint64_t(f.profile));
    w.Bits(8, 0);
    w.Bits(8, 40); // level
    w.Unsigned(0); // id
    // Only these profiles carry chroma format, bit depths and scaling lists in this writer.
    if (f.profile == 100 || f.profile == 110 || f.profile == 244) {
        w.Unsigned(std::uint64_t(f.chromaFormat));
        if (f.chromaFormat == 3)
            w.Bits(1, 0);
        // Bit depths are written minus 8, so the default 8 becomes 0.
        w.Unsigned(std::uint64_t(f.lumaDepth - 8));
        w.Unsigned(std::uint64_t(f.chromaDepth - 8));
        w.Bits(1, 0);
        // Before this flag comes a zero transform-bypass bit; this flag says whether any scaling
        // list follows.
        w.Bits(1, f.scalingDeltas.empty() ? 0 : 1);
        if (!f.scalingDeltas.empty()) {
            // 4:4:4 carries 12 list flags and the others carry 8. Lists past the given ones are
            // written as absent.
            const int lists = f.chromaFormat != 3 ? 8 : 12;
            for (int i = 0; i < lists; ++i) {
                const bool present = std::size_t(i) < f.scalingDeltas.size();
                w.Bits(1, present ? 1 : 0);
                if (present)
                    ScalingList(w, f.scalingDeltas[std::size_t(i)]);
            }
        }
    }
    w.Unsigned(0); // log2 of the largest frame number - 4
    w.Unsigned(std::uint64_t(f.pictureOrderType));
    // Type 0 carries one more value, 2. Types 2 and 3 add nothing here, so the reader must reject
    // type 3 by its value alone.
    if (f.pictureOrderType == 0)
        w.Unsigned(2);
    if (f.pictureOrderType == 1) {
        // For type 1 the order fields come first, then the cycle length and one signed offset per
        // entry.
        w.Bits(1, 0);
        w.Signed(-3);
        w.Signed(5);
        w.Unsigned(f.orderCycle.size());
        for (int offset : f.orderCycle)
            w.Signed(offset);
    }
    // The reference frame count, then a zero gaps flag.
    w.Unsigned(f.referenceFrames);
    w.Bits(1, 0);
    w.Unsigned(f.widthInMbsLess1);
    w.Unsigned(f.heightInMapUnitsLess1);
    // When this flag is 0, an adaptive frame/field bit follows, and the height counts field pairs.
    // A reader must double it: 34 map units become 68 rows.
    w.Bits(1, f.framesOnly ? 1 : 0);
    if (!f.framesOnly)
        w.Bits(1, 0);
    w.Bits(1, 1); // direct 8x8 inference
    w.Bits(1, 0); // no cropping
    w.Bits(1, 0); // no VUI
    return w.Payload();
}

// The payload must already be escaped; only the start code and header byte are added.
Bytes Nal(std::uint8_t header, const Bytes &payload, bool longStart = true)
{
    Bytes out = longStart ? Bytes{0, 0, 0, 1} : Bytes{0, 0, 1};
    out.push_back(header);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Header 0x67 is nal_ref_idc 3 with unit type 7, a sequence parameter set.
Bytes Sps(const SpsFields &f) { return Nal(0x67, SpsPayload(f)); }

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What a board sends at most: 1920 x 1088, four such frames of references.
constexpr H264SizeBounds kBounds{1920, 1088, 32768, 1, 8};

// Takes counts and stores them minus one. heightMbs is in map units, which are macroblock rows
// only for frame coding.
SpsFields Sized(std::uint64_t widthMbs, std::uint64_t heightMbs, std::uint64_t references = 1)
{
    SpsFields f;
    f.widthInMbsLess1 = widthMbs - 1;
    f.heightInMapUnitsLess1 = heightMbs - 1;
    f.referenceFrames = references;
    return f;
}

struct SequenceReadCase {
    std::string name;
    Bytes payload;
    // nullopt means the reader must refuse the payload.
    std::optional<H264SequenceSize> expected;
};

// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const SequenceReadCase &c, std::ostream *os) { *os << c.name; }

std::vector<SequenceReadCase> ReadCases()
{
    // Goes through each optional part before the size: lists ended early, empty lists, lists left
    // absent, and an order cycle with a large offset.
    SpsFields high;
    high.profile = 100;
    high.scalingDeltas = {{2, -1, 4}, {}, {-8}, {0, 0, 7}, {}, {}, {5}};
    high.pictureOrderType = 1;
    high.orderCycle = {1, -2, 300};
    high.referenceFrames = 3;
    SpsFields fields = Sized(120, 34);
    fields.framesOnly = false;
    SpsFields fourFourFour;
    fourFourFour.profile = 244;
    fourFourFour.chromaFormat = 3;
    fourFourFour.scalingDeltas = std::vector<std::vector<int>>(12, std::vector<int>{1});
    SpsFields tenBit;
    tenBit.profile = 110;
    tenBit.lumaDepth = 10;
    SpsFields noOrder;
    noOrder.pictureOrderType = 2;
    // Keeps only profile, constraints, level and one more byte, so the payload ends before the
    // size.
    Bytes cut = SpsPayload({});
    cut.resize(4);
    // With 96 zero bits and no 1, the first code never ends.
    Bytes endless(12, 0); // leading zeros with no end: no value fits
    endless.insert(endless.begin(), {66, 0, 40});
    SpsFields badOrder;
    badOrder.pictureOrderType = 3;
    // Expected sizes read as width and height in macroblocks, references, chroma format and bit
    // depth.
    return {
        {"baseline 352 x 240", SpsPayload({}), H264SequenceSize{22, 15, 1, 1, 8}},
        {"high profile with scaling lists and order cycle", SpsPayload(high), H264SequenceSize{22, 15, 3, 1, 8}},
        {"coded as fields: twice the map units", SpsPayload(fields), H264SequenceSize{120, 68, 1, 1, 8}},
        {"4:4:4 with twelve scaling lists", SpsPayload(fourFourFour), H264SequenceSize{22, 15, 1, 3, 8}},
        {"10 bits", SpsPayload(tenBit), H264SequenceSize{22, 15, 1, 1, 10}},
        {"no picture order count", SpsPayload(noOrder), H264SequenceSize{22, 15, 1, 1, 8}},
        // Long runs of zero bits: the payload carries an emulation prevention byte.
        {"a width read across emulation prevention", SpsPayload(Sized(524288, 68)),
         H264SequenceSize{524288, 68, 1, 1, 8}},
        {"cut short", cut, std::nullopt},
        {"a value with no end", endless, std::nullopt},
        {"an order count type beyond 2", SpsPayload(badOrder), std::nullopt},
        {"more than 16 reference frames", SpsPayload(Sized(22, 15, 17)), std::nullopt},
        {"empty", {}, std::nullopt},
    };
}

class H264SequenceSizeRead : public testing::TestWithParam<SequenceReadCase> {};

TEST_P(H264SequenceSizeRead, ReadsTheFrameSize)
{
    EXPECT_EQ(ReadH264SequenceSize(GetParam().payload), GetParam().expected);
}

// The case's name as a test name.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case> &info)
{
    // Turns every character that is not alphanumeric into '_', so "baseline 352 x 240" becomes
    // baseline_352_x_240.
    std::string name = info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sets, H264SequenceSizeRead, testing::ValuesIn(ReadCases()), CaseName<SequenceReadCase>);

// Shows that the emulation case above really holds a 00 00 03, so its read does go through an
// escape.
TEST(H264SequenceSizeRead, TheEmulationPreventionBytesAreThere)
{
    const Bytes payload = SpsPayload(Sized(524288, 68));
    bool escaped = false;
    // Stops two bytes before the end so that payload[i + 2] stays in range.
    for (std::size_t i = 0; i + 2 < payload.size(); ++i)
        escaped = escaped || (payload[i] == 0 && payload[i + 1] == 0 && payload[i + 2] == 3);
    EXPECT_TRUE(escaped);
}

struct SequenceBoundsCase {
    std::string name;
    Bytes frame;
    bool within;
};

void PrintTo(const SequenceBoundsCase &c, std::ostream *os) { *os << c.name; }

std::vector<SequenceBoundsCase> BoundsCases()
{
    // Header 0x65 is an IDR slice, here with filler bytes, and 0x68 is a picture parameter set.
    // They are there only to sit around the sequence sets.
    const Bytes slice = Nal(0x65, Bytes(40, 0x5A));
    const Bytes pps = Nal(0x68, {0xCE, 0x3C, 0x80});
    // 35 map units as fields give 70 rows, two more than the 68 allowed by a 1088 height.
    SpsFields tallFields = Sized(120, 35);
    tallFields.framesOnly = false;
    SpsFields tenBit;
    tenBit.profile = 110;
    tenBit.lumaDepth = 10;
    SpsFields fourFourFour;
    fourFourFour.profile = 244;
    fourFourFour.chromaFormat = 3;
    // Keeps the start code, header, profile, constraint and level bytes, so the set ends before
    // its id.
    Bytes cutSps = Sps({});
    cutSps.resize(8);
    // Any set too large, too deep or unreadable puts the whole frame out of bounds, even when it
    // is the second set or comes after the slice.
    return {
        {"no parameter set", slice, true},
        {"352 x 240 before its slices", Joined({Sps({}), pps, slice}), true},
        {"1920 x 1088 with four references", Joined({Sps(Sized(120, 68, 4)), pps, slice}), true},
        {"three-byte start code and zero bytes after", Joined({Nal(0x67, SpsPayload({}), false), Bytes{0, 0}, pps}),
         true},
        {"a set at the very end", Joined({slice, Sps({})}), true},
        {"one macroblock wider", Joined({Sps(Sized(121, 68)), pps, slice}), false},
        {"one macroblock taller", Joined({Sps(Sized(120, 69)), pps, slice}), false},
        {"taller as fields", Joined({Sps(tallFields), slice}), false},
        {"1920 x 1088 with five references", Joined({Sps(Sized(120, 68, 5)), pps, slice}), false},
        {"4096 x 2304", Joined({Sps(Sized(256, 144)), pps, slice}), false},
        {"the second of two sets too large", Joined({Sps({}), Sps(Sized(256, 144)), slice}), false},
        {"10 bits", Joined({Sps(tenBit), slice}), false},
        {"4:4:4", Joined({Sps(fourFourFour), slice}), false},
        {"a set cut short by the next unit", Joined({cutSps, pps, slice}), false},
        {"a set cut short by the frame's end", cutSps, false},
    };
}

class H264SequenceSizeBounds : public testing::TestWithParam<SequenceBoundsCase> {};

TEST_P(H264SequenceSizeBounds, KeepsWithin)
{
    EXPECT_EQ(H264SequenceSizesWithin(GetParam().frame, kBounds), GetParam().within);
}

INSTANTIATE_TEST_SUITE_P(Frames, H264SequenceSizeBounds, testing::ValuesIn(BoundsCases()), CaseName<SequenceBoundsCase>);

} // namespace
