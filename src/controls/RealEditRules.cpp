/*
 * Derives the numeric edit's length limit and allowed characters from its range, then checks each
 * typed character against the current text and selection.
 */
#include "controls/RealEditRules.h"

#include <cmath>

namespace slate::real_edit {

Shape ShapeForRange(double minimum, double maximum, bool decimalPoint)
{
    Shape shape;
    const double whole = std::trunc(std::fabs(maximum));
    // The length counts the maximum's integer digits: 250.7 gives floor(log10(250)) + 1 = 3, and a
    // maximum under 1 still gets one digit. A sign adds one; the point and two decimals add three.
    shape.maxLength = whole < 1 ? 1 : int(std::floor(std::log10(whole))) + 1;
    shape.allowed = kDigits;
    if (minimum < 0) {
        shape.allowed |= kMinus;
        shape.maxLength += 1;
    }
    if (decimalPoint) {
        shape.allowed |= kPoint;
        shape.maxLength += 3;
    }
    return shape;
}

bool AcceptsCharacter(const QString &text, int s, int e, QChar c, const Shape &shape)
{
    const bool hasMinus = text.contains(QLatin1Char('-'));
    // A minus is taken only at the start of the text.
    if (c == QLatin1Char('-'))
        return (shape.allowed & kMinus) && s == 0;
    if (c == QLatin1Char('.')) {
        if (!(shape.allowed & kPoint))
            return false;
        const int lowest = hasMinus ? 2 : 1; // a point needs a digit before it
        const int p = int(text.indexOf(QLatin1Char('.')));
        if (p >= 0)
            return s >= lowest && s <= p && e > p;
        // Without a point yet, the point must stand after a digit and at least two places before
        // the length limit.
        return s >= lowest && s <= shape.maxLength - 2;
    }
    if (!(shape.allowed & kDigits) || !c.isDigit() || c.unicode() > '9')
        return false;
    if (c == QLatin1Char('0')) {
        if (hasMinus) {
            if (text.indexOf(QLatin1Char('0')) == 1)
                return (s <= 1 && e > 1) || s > 2;
            return e >= 1;
        }
        if (!text.startsWith(QLatin1Char('0')))
            return true;
        return (s == 0 && e > 0) || s > 1;
    }
    return text.isEmpty() || !hasMinus || e >= 1;
}

} // namespace slate::real_edit
