// Replies about multi-preview outputs and the preview boards.
#include "device/protocol/ReplyDecoding.h"

namespace slate::decoding {

// Reads the summary of a multi-preview output: the layout code at P[20], the output port
// little-endian at P[18], and window w's input port little-endian at P[2w]. It is delivered under
// its own id with no range checks.
void DecodeMpipInfo(ReplyBytes &p, ReplySink &sink)
{
    _MPIP_INFO info;
    info.MPREVIEWTYPE = p.p(20);
    info.MPREVIEWOPPORT = p.le16(18);
    for (std::size_t w = 0; w < kMpipWindowCount; ++w)
        info.MPREVIEWIPPORT[w] = p.le16(2 * w);
    sink.deliver(info);
}

// One window; every other window is marked as not reported. The output and
// input PortIds are looked up on the window thread (ResolveMpipWindowReply).
void DecodeMpipWindow(ReplyBytes &p, ReplySink &sink)
{
    // P(2) is an unsigned byte, so window is never negative and only the upper bound needs
    // checking before it indexes windows.
    const int window = p.p(2);
    if (window >= kMpipWindowCount) {
        sink.drop(QStringLiteral("multi-preview window %1 out of range").arg(window));
        return;
    }
    MpipWindowReply r;
    r.outputPortIndex = p.p(0);
    r.outputCard = p.p(1);
    r.inputPortIndex = p.p(26);
    r.inputCard = p.p(27) & 0x0F;
    r.window = window;

    const std::uint8_t layout = p.p(25);
    r.info.MPREVIEWTYPE = layout;
    // Every window starts marked as not reported so the receiver can tell which single window this
    // reply filled; the chosen one gets its real index as ID at the end.
    for (auto &other : r.info.windows)
        other.ID = kMpipWindowNotReported;
    _MPIP_WINDOW &w = r.info.windows[std::size_t(window)];
    w.MODE = layout;
    w.ONOFF = p.p(3);
    // Geometry and crop fields here are big-endian, unlike the little-endian ports of
    // DecodeMpipInfo.
    w.HS = p.be16(4);
    w.VS = p.be16(6);
    w.HAC = p.be16(8);
    w.VAC = p.be16(10);
    w.CROP_ONOFF = p.p(12);
    w.CROP_HS = p.be16(13);
    w.CROP_VS = p.be16(15);
    w.CROP_HAC = p.be16(17);
    w.CROP_VAC = p.be16(19);
    w.CROP_HORG = p.be16(21);
    w.CROP_VORG = p.be16(23);
    w.ID = std::uint8_t(window);
    sink.deliver(r);
}

void DecodeInputPreview(ReplyBytes &p, ReplySink &sink)
{
    _BOARD_INFO board;
    board.streamCount = p.p(3);
    board.boardCount = p.p(1);
    board.boardIndex = p.p(2);
    board.portIndex = p.p(4);
    board.card = p.p(5);
    // All stream slots are read whatever streamCount says, before the checks below.
    for (std::size_t k = 0; k < kMaxBoardStreams; ++k)
        board.portIds[k] = p.le16(6 + 2 * k);
    if (board.streamCount > kMaxBoardStreams) {
        sink.drop(QStringLiteral("stream count %1 above %2").arg(board.streamCount).arg(kMaxBoardStreams));
        return;
    }
    // boardIndex counts from zero, so a boardCount of 0 always drops; index 2 of 3 passes, index 3
    // of 3 drops.
    if (board.boardIndex >= board.boardCount) {
        sink.drop(QStringLiteral("board %1 of %2").arg(board.boardIndex).arg(board.boardCount));
        return;
    }
    sink.deliver(board);
}

} // namespace slate::decoding
