/*
 * Packs one multi-preview port's record into command parameter blocks. Each block starts blank,
 * every 16-bit value goes in low byte first, and only the bytes named here are set.
 */
#include "outputs/MpipCommands.h"

namespace slate {

namespace {

void Le16(CommandFrame::Params &p, std::size_t at, std::int32_t value)
{
    // Only the low 16 bits survive: 1920 (0x0780) becomes 0x80 then 0x07.
    p[at] = std::uint8_t(value & 0xFF);
    p[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

} // namespace

CommandFrame::Params MpipLayoutParams(const _MPIP_INFO &record)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // The window sources take bytes 0 to 17, two per window, followed by the output at 18 and 19
    // and the layout code at 20.
    for (std::size_t k = 0; k < kMpipWindowCount; ++k)
        Le16(p, 2 * k, record.MPREVIEWIPPORT[k]);
    Le16(p, 18, record.MPREVIEWOPPORT);
    p[20] = std::uint8_t(record.MPREVIEWTYPE & 0xFF);
    return p;
}

CommandFrame::Params MpipGetWindowParams(const _MPIP_INFO &record)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    Le16(p, 0, record.MPREVIEWOPPORT);
    return p;
}

CommandFrame::Params MpipWindowParams(const _MPIP_INFO &record, int window)
{
    const _MPIP_WINDOW &w = record.windows[std::size_t(window)];
    CommandFrame::Params p = CommandFrame::blankParams();
    Le16(p, 0, record.MPREVIEWOPPORT);
    // After the output come the window's id and on/off bytes, its placement at bytes 4 to 11, then
    // the crop switch and crop values at bytes 12 to 24.
    p[2] = w.ID;
    p[3] = w.ONOFF;
    Le16(p, 4, w.HS);
    Le16(p, 6, w.VS);
    Le16(p, 8, w.HAC);
    Le16(p, 10, w.VAC);
    p[12] = w.CROP_ONOFF;
    Le16(p, 13, w.CROP_HS);
    Le16(p, 15, w.CROP_VS);
    Le16(p, 17, w.CROP_HAC);
    Le16(p, 19, w.CROP_VAC);
    Le16(p, 21, w.CROP_HORG);
    Le16(p, 23, w.CROP_VORG);
    p[31] = 0x00;
    return p;
}

CommandFrame::Params MpipClosingParams(const _MPIP_INFO &record)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    Le16(p, 0, record.MPREVIEWOPPORT);
    p[31] = kMpipClosingMark;
    return p;
}

} // namespace slate
