#pragma once

#include <QStringView>

namespace slate {

int LeadingIntAnyForm(QStringView text);

// Whether the number at the start of the text lies outside the range of int,
// so that LeadingInt gives it clamped.
bool LeadingIntOutOfRange(QStringView text);

// The decimal integer at the start of a text, as the settings and schedule
// files have always been read: blanks and one sign may come first, reading
// stops at the first other character, no digits give 0. Values beyond the
// range of int are clamped to it.
inline int LeadingInt(QStringView text)
{
    // In line for what files hold nearly always: a few digits, perhaps a
    // minus sign. Nine characters cannot leave the range of int.
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    if (n == 0 || n > 9 || !((p[0] >= u'0' && p[0] <= u'9') || p[0] == u'-'))
        return LeadingIntAnyForm(text);
    const bool negative = p[0] == u'-';
    int value = 0;
    for (qsizetype i = negative ? 1 : 0; i < n && p[i] >= u'0' && p[i] <= u'9'; ++i)
        value = value * 10 + int(p[i] - u'0');
    return negative ? -value : value;
}

} // namespace slate
