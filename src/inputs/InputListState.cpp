#include "inputs/InputListState.h"

namespace slate {

QString InputListState::PlainMatrixText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        if (c == u'\n' || (c.category() != QChar::Other_Control && c != QChar::LineSeparator
                             && c != QChar::ParagraphSeparator))
            clean.append(c);
    return clean;
}

void InputListState::AppendMatrixText(const QString &text)
{
    m_matrixText += PlainMatrixText(text);
    // As many lines as the panel's text area keeps: the text after the last
    // break is a line too.
    qsizetype breaks = m_matrixText.count(u'\n');
    if (breaks < kMatrixTextLines)
        return;
    qsizetype cut = 0;
    for (; breaks >= kMatrixTextLines; --breaks)
        cut = m_matrixText.indexOf(u'\n', cut) + 1;
    m_matrixText.remove(0, cut);
}

} // namespace slate
