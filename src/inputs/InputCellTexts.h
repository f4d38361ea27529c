#pragma once

#include "controls/SkinColors.h"
#include "inputs/InputCells.h"

#include <QString>
#include <QStringList>

namespace slate {

class InputTable;

// Colours of the input list's cells (0x00BBGGRR).
namespace inputcell {
inline constexpr COLORREF kOutline = 0xC9C9C9;
inline constexpr COLORREF kText = 0xD5D5D5;
inline constexpr COLORREF kSignal = 0x00FF00;   // name and size of an input with a picture
inline constexpr COLORREF kNoSignal = 0x0000FF; // name and "No Signal"
inline constexpr COLORREF kLabel = 0x009CEF;    // the port label and the icon row's text
inline constexpr COLORREF kSeparator = 0x141414;
} // namespace inputcell

// What one cell of the input list shows, in the order it is drawn; offsets
// are from the cell's top-left corner.
struct InputCellTexts {
    bool hasSignalRecord = false;
    bool hasSignal = false;    // a picture is there (width not 0)
    bool framePicture = false; // "Image/frame.png" at (5, 2)
    QString name;              // with its suffix, at (20, 10)
    COLORREF nameColour = inputcell::kText;
    QString label;             // with its suffix, at (105, 10), in the label colour
    QString size;              // at (105, 30) in the name colour; empty when not drawn
    bool noSignalText = false; // "No Signal" from the cell's centre, in red
    QStringList icons;         // the icon row's pictures in "Image/", at y 50 from x 10, 70 apart
    int iconsShiftedLast = 0;  // the last picture stands this many pixels left (AUTO, EDID)
    QString iconText;          // a DP input's doubled size in place of the fourth picture
};

// The suffix of a cell: "-A".."-D" for area cells, " L" and " R" for the
// halves of a two-area input that splits its picture.
QString InputCellSuffix(const InputTable &inputs, const InputCell &cell);

InputCellTexts DescribeInputCell(const InputTable &inputs, const InputCell &cell);

// "%d×%d".
QString SizeText(int width, int height);

} // namespace slate
