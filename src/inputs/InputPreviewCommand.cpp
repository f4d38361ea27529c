/*
 * Finds which board record lists a stream, and builds the preview command's parameter bytes from
 * one board's record.
 */
#include "inputs/InputPreviewCommand.h"

namespace slate {

const _BOARD_INFO *BoardOfStream(std::span<const _BOARD_INFO> boards, int stream)
{
    // Only the first streamCount slots of a board are searched, never more than kMaxBoardStreams;
    // the first board that matches wins.
    for (const _BOARD_INFO &board : boards)
        for (int k = 0; k < board.streamCount && k < kMaxBoardStreams; ++k)
            if (board.streamIndex[std::size_t(k)] == stream)
                return &board;
    return nullptr;
}

CommandFrame::Params InputPreviewParams(const _BOARD_INFO &board)
{
    CommandFrame::Params p;
    p.fill(0x55);
    p[1] = std::uint8_t(board.portIndex);
    p[2] = std::uint8_t(board.card);
    // Slot k fills bytes 3 + 2k and 4 + 2k, so slot 0 goes to bytes 3 and 4 and slot 1 to bytes 5
    // and 6.
    for (std::size_t k = 0; k < std::size_t(kMaxBoardStreams); ++k) {
        const PortId id = board.portIds[k];
        p[3 + 2 * k] = std::uint8_t(PortIndexOf(id));
        p[4 + 2 * k] = std::uint8_t(PortCardOf(id));
    }
    return p;
}

} // namespace slate
