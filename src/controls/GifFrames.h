#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>

#include <vector>

namespace slate {

// One frame cut out of an animated GIF as a standalone GIF of its own.
struct GifFrameData
{
    QByteArray gif;  // header + global colour table + the frame's blocks + trailer
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int delay = -1;  // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;
};

// The blocks of a GIF file, walked with bounds checks: a block that runs past the
// end or an unknown block ends the walk.
struct GifLayout
{
    bool isGif = false;
    int width = 0;
    int height = 0;
    QColor background;         // the global table's entry at the background index
    int graphicBlockCount = 0; // images and plain-text blocks
    std::vector<GifFrameData> frames;
};

// Length of the block at pos; -1 when it is not a block or does not fit.
int GifBlockLength(QByteArrayView data, qsizetype pos);

// Splits data; isGif is false when it does not start with "GIF87a" or "GIF89a"
// or is shorter than its header. Frames are cut out only when there are two or more.
GifLayout SplitGif(QByteArrayView data);

} // namespace slate
