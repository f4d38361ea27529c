#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace slate::tools {

// Lets the window system draw the shown window for a moment, saves a picture
// of it and prints the path; 0 when the picture was written.
inline int SaveWhenDrawn(QApplication &app, QWidget &window, const QString &out, int delayMs = 500)
{
    int result = 1;
    QTimer::singleShot(delayMs, [&] {
        result = window.grab().save(out) ? 0 : 1;
        app.quit();
    });
    app.exec();
    if (result == 0)
        std::printf("%s\n", qPrintable(out));
    return result;
}

} // namespace slate::tools
