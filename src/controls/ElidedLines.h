#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace slate {

// A text broken into lines no wider than `width` (between words where it
// can, anywhere in a word too long for a line), at most `maxLines` of them;
// when the text goes on past the last, that line ends in "…". The blanks a
// line breaks after are left out.
QStringList ElidedLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace slate
