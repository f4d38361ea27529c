#pragma once

#include <QString>

namespace slate {

// Which characters the numeric edit lets through, so that its text stays a
// number of its range's shape while the operator types.
namespace real_edit {

enum Allowed : int { kDigits = 1, kMinus = 2, kPoint = 4 };

struct Shape
{
    int allowed = kDigits;
    int maxLength = 4;
};

// Digits of the maximum's integer part, plus room for a sign and a decimal part.
Shape ShapeForRange(double minimum, double maximum, bool decimalPoint);

// Whether c may replace the selection [selStart, selEnd) of text.
bool AcceptsCharacter(const QString &text, int selStart, int selEnd, QChar c, const Shape &shape);

} // namespace real_edit
} // namespace slate
