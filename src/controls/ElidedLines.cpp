/*
 * Breaks text into lines of the given width with QTextLayout. When only one line of the allowance
 * remains and text is still left over, that line takes the whole rest, elided at its right end.
 */
#include "controls/ElidedLines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace slate {

QStringList ElidedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int start = line.textStart();
        // With maxLines 2, the second line takes the elided rest only if the layout would need a
        // third line; otherwise it is shown as broken.
        if (lines.size() == maxLines - 1 && start + line.textLength() < text.size()) {
            lines << QFontMetrics(font).elidedText(text.mid(start), Qt::ElideRight, width);
            break;
        }
        // The blanks a line breaks after take no room at its end.
        QString shown = text.mid(start, line.textLength());
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        lines << shown;
    }
    layout.endLayout();
    return lines;
}

} // namespace slate
