/*
 * Shared helpers for the control tests. Render and PixelAt turn a widget into an RGB32 image and
 * read single pixels. ShownWindow gives a parent that is shown and active. SendEnter and SendLeave
 * deliver hover changes straight to a widget. MakeGif builds small four-colour GIF files frame by
 * frame from GifFramePlan entries, with EncodePixels producing each frame's image data.
 */
#pragma once

#include "controls/SkinColors.h"

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace slate::test {

inline QImage Render(QWidget *w)
{
    // Converted to RGB32 so that comparisons do not depend on the format or alpha that grab
    // returns.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor PixelAt(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

inline QColor Ref(COLORREF ref)
{
    return ColorFromRef(ref);
}

// A top-level window on the offscreen platform, shown and active, so focus and
// popups behave as on a desktop.
struct ShownWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    ShownWindow(int w = 400, int h = 300)
    {
        window->resize(w, h);
        window->show();
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        (void)QTest::qWaitForWindowExposed(window.get());
        (void)QTest::qWaitForWindowActive(window.get());
    }
    QWidget *get() const { return window.get(); }
};

inline void SendEnter(QWidget *w)
{
    // Local and window position (1, 1), with the matching global point, so the enter lands just
    // inside the widget.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &enter);
}

inline void SendLeave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// Builds a GIF with a four-colour global table (0 grey 0x2E, 1 red, 2 green, 3 blue).
// Pixels are coded without compression: a clear code before each one.
struct GifFramePlan
{
    int left, top, width, height;
    // Delay in hundredths of a second, written into the graphic control extension.
    int delay;    // -1: no graphic control extension
    // Only the low three bits are used; they are shifted into bits 2–4 of the extension's flags
    // byte.
    int disposal;
    int colour;   // palette index every pixel of the frame takes
};

inline QByteArray EncodePixels(const std::vector<int> &pixels)
{
    // Minimum code size 2 gives clear code 4, end code 5 and a code width of 3 bits. A clear
    // before each pixel resets the decoder's table, so the width never grows.
    const int minCode = 2;
    const int clear = 1 << minCode;
    const int end = clear + 1;
    const int width = minCode + 1;
    QByteArray out;
    quint32 bits = 0;
    int nbits = 0;
    // Codes are packed least significant bit first. For a single pixel of colour 1: clear 4, then
    // 1 gives 4 | 1<<3 = 12 over 6 bits. End 5<<6 makes 332, which emits byte 0x4C and leaves 1
    // bit, flushed as 0x01.
    auto put = [&](int code) {
        bits |= quint32(code) << nbits;
        nbits += width;
        while (nbits >= 8) {
            out.append(char(bits & 0xFF));
            bits >>= 8;
            nbits -= 8;
        }
    };
    for (int p : pixels) {
        put(clear);
        put(p);
    }
    put(end);
    // Writes out the final partial byte, with its unused high bits left zero.
    if (nbits)
        out.append(char(bits & 0xFF));
    QByteArray blocks;
    blocks.append(char(minCode));
    // Splits the data into sub-blocks of at most 255 bytes, each preceded by its length.
    for (qsizetype i = 0; i < out.size(); i += 255) {
        const QByteArray part = out.mid(i, 255);
        blocks.append(char(part.size()));
        blocks.append(part);
    }
    // A zero-length sub-block ends the image data.
    blocks.append(char(0));
    return blocks;
}

// GIF stores 16-bit fields little-endian.
inline void PutU16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

inline QByteArray MakeGif(int w, int h, const std::vector<GifFramePlan> &frames)
{
    QByteArray gif("GIF89a");
    PutU16(gif, w);
    PutU16(gif, h);
    // The top bit marks a global colour table, and the low bits 1 give 2^(1+1) = 4 entries.
    gif.append(char(0x81)); // global table of 4 entries
    gif.append(char(0));
    gif.append(char(0));
    const unsigned char palette[12] = {0x2E, 0x2E, 0x2E, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
    gif.append(reinterpret_cast<const char *>(palette), 12);
    for (const GifFramePlan &f : frames) {
        if (f.delay >= 0) {
            // Graphic control extension: introducer, label and a block size of 4.
            gif.append("\x21\xF9\x04", 3);
            gif.append(char((f.disposal & 7) << 2));
            PutU16(gif, f.delay);
            gif.append(char(0));
            gif.append(char(0));
        }
        // Image descriptor; the zero flags byte after the geometry means no local table and no
        // interlacing.
        gif.append(char(0x2C));
        PutU16(gif, f.left);
        PutU16(gif, f.top);
        PutU16(gif, f.width);
        PutU16(gif, f.height);
        gif.append(char(0));
        gif.append(EncodePixels(std::vector<int>(size_t(f.width * f.height), f.colour)));
    }
    // The trailer ends the file.
    gif.append(char(0x3B));
    return gif;
}

} // namespace slate::test
