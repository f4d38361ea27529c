#include "device/files/LeadingInt.h"

#include <climits>

namespace slate {

namespace {

// The number at the start of the text; one beyond the range of int stays
// there however many digits follow.
long long LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n'
                               || text[i] == u'\r' || text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > static_cast<long long>(INT_MAX) + 2)
            value = static_cast<long long>(INT_MAX) + 2; // past INT_MIN too, and stays there
    }
    return negative ? -value : value;
}

} // namespace

int LeadingIntAnyForm(QStringView text)
{
    const long long value = LeadingNumber(text);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool LeadingIntOutOfRange(QStringView text)
{
    const long long value = LeadingNumber(text);
    return value > INT_MAX || value < INT_MIN;
}

} // namespace slate
