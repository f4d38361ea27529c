/*
 * Packs caption settings and per-output entries into command parameter blocks that start from
 * CommandFrame::blankParams. Values of two bytes go low byte first, and colours as their three low
 * bytes, lowest first. The settings take bytes 0..19, with byte 7 telling the quick form from the
 * full one, which adds the bitmap format at bytes 20..22. CaptionChannelFrames splits a list of
 * entries over as many frames as it needs.
 */
#include "overlays/CaptionCommands.h"

namespace slate {

namespace {

constexpr std::size_t kEntryBytes = 6;

void put16(CommandFrame::Params &p, std::size_t at, std::uint16_t value)
{
    p[at] = std::uint8_t(value);
    p[at + 1] = std::uint8_t(value >> 8);
}

// Writes the three low bytes of the value, lowest first; the top byte is dropped.
void putRgb(CommandFrame::Params &p, std::size_t at, std::uint32_t colorRef)
{
    p[at] = std::uint8_t(colorRef);
    p[at + 1] = std::uint8_t(colorRef >> 8);
    p[at + 2] = std::uint8_t(colorRef >> 16);
}

CommandFrame::Params SettingsParams(const _CAPTION_SETTING &s, std::uint8_t channel, bool quick)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = channel;
    p[1] = s.on;
    p[2] = s.direction;
    p[3] = s.speed;
    put16(p, 4, s.width);
    // Only the low byte of the height is sent.
    p[6] = std::uint8_t(s.height);
    p[7] = quick ? 1 : 0;
    put16(p, 8, s.hStart);
    put16(p, 10, s.vStart);
    p[12] = s.foreAlpha;
    putRgb(p, 13, s.foreColor);
    p[16] = s.backAlpha;
    putRgb(p, 17, s.backColor);
    return p;
}

} // namespace

CommandFrame::Params CaptionQuickSettingsParams(const _CAPTION_SETTING &setting, std::uint8_t channel)
{
    return SettingsParams(setting, channel, true);
}

CommandFrame::Params CaptionFullSettingsParams(const _CAPTION_SETTING &setting, std::uint8_t channel,
                                               CaptionBitmapFormat format)
{
    CommandFrame::Params p = SettingsParams(setting, channel, false);
    p[20] = format.bitsPerPixel;
    put16(p, 21, format.pictureWidth);
    return p;
}

std::vector<CommandFrame::Params> CaptionChannelFrames(std::uint8_t channel,
                                                       const std::vector<CaptionOutputEntry> &entries)
{
    std::vector<CommandFrame::Params> frames;
    // No entries give no frames. Each frame holds up to kCaptionEntriesPerFrame entries after the
    // channel byte.
    for (std::size_t first = 0; first < entries.size(); first += kCaptionEntriesPerFrame) {
        CommandFrame::Params p = CommandFrame::blankParams();
        p[0] = channel;
        // Slots past the last entry keep the frame's 0x55 filler.
        for (std::size_t slot = 0; slot < kCaptionEntriesPerFrame && first + slot < entries.size(); ++slot) {
            // Six bytes per entry from byte 1: slot 2 starts at byte 13.
            const std::size_t at = 1 + slot * kEntryBytes;
            const CaptionOutputEntry &e = entries[first + slot];
            put16(p, at, e.port);
            put16(p, at + 2, e.position);
            put16(p, at + 4, e.startOffset);
        }
        frames.push_back(p);
    }
    return frames;
}

// Only the channel is set; every other byte keeps the blank frame's filler.
CommandFrame::Params CaptionInitParams(std::uint8_t channel)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = channel;
    return p;
}

} // namespace slate
