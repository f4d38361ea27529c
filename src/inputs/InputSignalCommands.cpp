/*
 * Builds the parameter bytes of the input signal panel's frames, each starting from blankParams
 * with values at fixed positions. Also converts picture levels between the operator's scale and
 * the processor's 0..255.
 */
#include "inputs/InputSignalCommands.h"

#include "device/tables/SignalInfo.h"

namespace slate {

namespace {

constexpr std::uint8_t kAskAll = 0xFF;
constexpr std::uint8_t kMatrixSet = 1;
constexpr std::uint8_t kMatrixBaud = 2;
// Byte 31 tells the two 0x0133 frames apart: kMatrixSet for a link, kMatrixBaud for a baud change.
constexpr std::size_t kMatrixKindByte = 31;

} // namespace

void PutLe16(CommandFrame::Params &p, std::size_t at, int value)
{
    // For example, 0x0123 puts 0x23 at position at and 0x01 at position at + 1; bits above 16 are
    // dropped.
    p[at] = std::uint8_t(value & 0xFF);
    p[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

CommandFrame::Params InputPortParams(std::int32_t inputPort)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    PutLe16(p, 0, inputPort);
    return p;
}

int BrightnessToLevel(int percent)
{
    // Adding 50 hundredths before the truncating division makes the result round: 100 gives 255.
    const float hundredths = float(percent * 100);
    return int((double(hundredths) * 2.55 + 50.0) / 100.0);
}

// Adds 0.5 before truncating: 128 gives 50, and 255 gives 100.
int LevelToBrightness(int level) { return int(double(level) / 2.55 + 0.5); }

// 0 gives 128, 100 gives 255, and -100 gives 0 after truncation.
int ColourToLevel(int value) { return int(float(value) * 255.0f / 200.0f + 128.0f); }

// Truncates toward zero, so levels 127 and 128 both show as 0.
int LevelToColour(int level) { return int(float(level) * 200.0f / 255.0f - 100.0f); }

CommandFrame::Params InputPictureParams(const _SIGNAL_INFO &s)
{
    CommandFrame::Params p = InputPortParams(s.INPUTPORT);
    p[2] = std::uint8_t(InputPictureSub::Set);
    PutLe16(p, 3, s.CROPHS);
    PutLe16(p, 5, s.CROPVS);
    PutLe16(p, 7, s.CROPHACTIVE);
    PutLe16(p, 9, s.CROPVACTIVE);
    PutLe16(p, 11, s.SIGNALHACTIVE);
    PutLe16(p, 13, s.SIGNALVACTIVE);
    // Each word packs a colour level in the high byte and brightness, contrast or saturation in
    // the low byte: RED 128 with BRIGHTNESS 255 gives bytes 0xFF, 0x80.
    PutLe16(p, 15, s.RED * 256 | s.BRIGHTNESS);
    PutLe16(p, 17, s.GREEN * 256 | s.CONTRAST);
    PutLe16(p, 19, s.BLUE * 256 | s.SATURATION);
    p[21] = std::uint8_t(s.SHARPNESS);
    p[22] = std::uint8_t(s.CROPONOFF);
    return p;
}

CommandFrame::Params InputPictureResetParams(std::int32_t inputPort, InputPictureSub sub)
{
    CommandFrame::Params p = InputPortParams(inputPort);
    p[2] = std::uint8_t(sub);
    return p;
}

CommandFrame::Params InputSignalQueryParams(std::int32_t inputPort) { return InputPortParams(inputPort); }

CommandFrame::Params InputQueryParams(std::int32_t inputPort)
{
    CommandFrame::Params p = InputPortParams(inputPort);
    p[2] = kAskAll;
    return p;
}

CommandFrame::Params DpPanQueryParams(std::int32_t inputPort)
{
    CommandFrame::Params p = InputPortParams(inputPort);
    p[2] = 1;
    p[3] = 1;
    return p;
}

CommandFrame::Params LiveCropParams(std::int32_t inputPort, int area, const EdgeRect &window, int frameWidth,
                                    int frameHeight)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // Unlike InputPortParams, only the low byte of the source word is sent, followed by the area
    // number.
    p[0] = std::uint8_t(inputPort & 0xFF);
    p[1] = std::uint8_t(area);
    PutLe16(p, 2, window.left);
    PutLe16(p, 4, window.top);
    PutLe16(p, 6, window.width());
    PutLe16(p, 8, window.height());
    PutLe16(p, 10, frameWidth);
    PutLe16(p, 12, frameHeight);
    return p;
}

CommandFrame::Params FourKSourceParams(PortId input, bool dp)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(PortIndexOf(input));
    p[1] = dp ? 1 : 0;
    return p;
}

CommandFrame::Params MatrixLinkParams(int inputFrom, int outputTo, int typeCode, int baudIndex)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(inputFrom & 0xFF);
    p[1] = std::uint8_t(outputTo & 0xFF);
    p[2] = std::uint8_t(typeCode);
    p[3] = std::uint8_t(baudIndex);
    p[kMatrixKindByte] = kMatrixSet;
    return p;
}

CommandFrame::Params MatrixBaudParams(int baudIndex)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // Only the baud index and the frame kind are set; every other byte keeps its blankParams
    // value.
    p[3] = std::uint8_t(baudIndex);
    p[kMatrixKindByte] = kMatrixBaud;
    return p;
}

} // namespace slate

namespace slate {
CommandFrame::Params TimingAskParams(PortId input)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // Names the input by port index and card rather than by its source word.
    p[0] = std::uint8_t(PortIndexOf(input));
    p[1] = std::uint8_t(PortCardOf(input));
    p[2] = kAskAll;
    return p;
}
} // namespace slate
