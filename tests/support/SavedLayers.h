#pragma once

// What a project file the program wrote (UTF-16LE) holds of its layers.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace slate::test {

// Its layer sections that show a window.
inline int OpenLayersSavedIn(const QByteArray &project)
{
    const QString text = QStringDecoder(QStringDecoder::Utf16LE)(project);
    return int(text.count(QStringLiteral("\nLAYERONOFF=1")));
}

} // namespace slate::test
