#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QPainter;
class QRect;

namespace slate {

// Compiled-in pictures are addressed by the resource ids the windows use:
// ":/png/<id>" for PNG pictures, ":/gif/<id>" for the animations.
QString PngResourcePath(int resourceId);
QString GifResourcePath(int resourceId);

// The raw bytes of a compiled-in resource; empty when there is none.
QByteArray ReadResource(const QString &path);

// A PNG picture by id; a null image when it is missing or unreadable.
QImage LoadPngResource(int resourceId);

// A PNG picture file of the program's own (its Image folder), read without
// offering it to the image plugins first; a null image when it is missing or
// no PNG.
QImage LoadPngFile(const QString &path);

// A picture in the 32-bit form painting copies as it is (premultiplied when it
// has alpha); the pixels Qt's own conversion gives. A palette picture is
// expanded on the calling thread: Qt splits a large conversion over its thread
// pool, which at start-up means starting threads to save nothing.
QImage ToPaintFormat(const QImage &image);

// painter.drawImage(target, picture), the whole picture stretched over target,
// in strips of a few lines: the painter hands a fill of more lines to Qt's
// thread pool, whose threads a paint would start and wait for.
void DrawStretched(QPainter &painter, const QRect &target, const QImage &picture);

} // namespace slate
