#pragma once

#include "controls/CGdipButton.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace slate::test {

// How far a picture button's caption stands out of its face as drawn: the
// difference of their mean luminances (0 to 255). A caption close to its face
// reads as the disabled look, whatever the button's state.
inline int CaptionContrast(CGdipButton &button)
{
    QWidget *top = button.window();
    const QString caption = button.text();
    button.setText(QString()); // the face alone
    const QImage face =
        top->grab(QRect(button.mapTo(top, QPoint(0, 0)), button.size())).toImage().convertToFormat(QImage::Format_RGB32);
    button.setText(caption);
    long long sum = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            sum += qGray(face.pixel(x, y));
    const int pixels = face.width() * face.height();
    const int faceGrey = pixels ? int(sum / pixels) : 0;
    return std::abs(qGray(ColorFromRef(button.CaptionColor()).rgb()) - faceGrey);
}

// Enabled buttons must not look disabled: their captions stand out this much.
inline constexpr int kEnabledCaptionContrast = 100;

} // namespace slate::test
