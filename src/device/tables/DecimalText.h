#pragma once

#include <QLatin1String>

#include <charconv>

namespace slate {

// A number's decimal digits on the stack, to join into a text without a
// string of their own (labels made by the hundred at a load).
class DecimalText {
public:
    explicit DecimalText(int value)
        : m_size(int(std::to_chars(m_digits, m_digits + sizeof m_digits, value).ptr - m_digits))
    {
    }
    QLatin1String view() const { return QLatin1String(m_digits, m_size); }

private:
    char m_digits[12];
    int m_size;
};

} // namespace slate
