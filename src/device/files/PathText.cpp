/*
 * Small text helpers for paths, split lists, IPv4 addresses and hexadecimal numbers, plus a
 * one-time setup that ignores SIGPIPE. The path helpers accept both backslash and slash as
 * separators, through lastSeparator.
 */
#include "device/files/PathText.h"

#include "platform/ProgramFolder.h"

#include <csignal>
#include <mutex>

namespace slate {

namespace {
int lastSeparator(const QString &path)
{
    // Each lastIndexOf gives -1 when its character is absent, so the maximum is -1 only when
    // neither separator appears.
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}
} // namespace

QString GetExePath()
{
    return platform::programFolder();
}

QString GetFolderOfPath(const QString &path)
{
    const int slash = lastSeparator(path);
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString GetFileTitleOfPath(const QString &path)
{
    const int dot = path.indexOf(QLatin1Char('.'));
    const int slash = lastSeparator(path);
    if (slash >= 0 && dot >= 0)
        return dot < slash ? QString() : path.mid(slash + 1, dot - slash - 1);
    if (dot >= 0)
        return path.left(dot + 1);
    return path;
}

void SplitString(const QString &text, QChar separator, QStringList &out)
{
    out.clear();
    if (text.isEmpty())
        return;
    out = text.split(separator);
    // Only one trailing separator is dropped: a,b, gives a and b, while a,, gives a and an empty
    // piece; empty text gives an empty list.
    if (text.endsWith(separator))
        out.removeLast();
}

void SplitAtChar(const QString &text, QChar c, QString &left, QString &right)
{
    left.clear();
    right.clear();
    const int at = text.indexOf(c);
    // Without the character both parts stay empty; otherwise the text splits at the first
    // occurrence.
    if (at < 0)
        return;
    left = text.left(at);
    right = text.mid(at + 1);
}

int ExtractBracketText(const QString &text, QString &out)
{
    out.clear();
    const int close = text.indexOf(QLatin1Char(']'));
    if (close >= 0 && text.startsWith(QLatin1Char('[')))
        out = text.mid(1, close - 1);
    // Returns the place of the first ] or -1: [Setting] x fills out with Setting and returns 8,
    // while text not starting with [ leaves out empty.
    return close;
}

QString FormatKeyIndex(const QString &key, int n)
{
    return key + QString::number(n);
}

QString IntToText(int n)
{
    return QString::number(n);
}

std::optional<QString> NormaliseIpv4Text(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.size() != 4)
        return std::nullopt;
    QStringList numbers;
    for (const QString &piece : pieces) {
        if (piece.isEmpty() || piece.size() > 3)
            return std::nullopt;
        int value = 0;
        for (QChar ch : piece) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (ch.unicode() - u'0');
        }
        if (value > 255)
            return std::nullopt;
        numbers << QString::number(value);
    }
    return numbers.join(QLatin1Char('.'));
}

bool IsValidIPText(const QString &text)
{
    return NormaliseIpv4Text(text).has_value();
}

std::uint32_t ParseHexText(const QString &text)
{
    std::uint32_t value = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        std::uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            return 0;
        // Any character outside 0-9, A-F and a-f makes the whole value 0, as does empty text; 1aF
        // gives 0x1AF.
        value = (value << 4) | digit;
    }
    return value;
}

bool InitWinsock()
{
    static std::once_flag once;
    // call_once makes repeated calls do nothing more. With SIGPIPE ignored, writing to a closed
    // socket fails with an error instead of ending the process. The result is always true.
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
    return true;
}

} // namespace slate
