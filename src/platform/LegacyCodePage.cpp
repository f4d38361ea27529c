/*
 * Converts between text and a legacy code page through iconv, and keeps the program's current code
 * page. Each conversion opens its own descriptor, feeds the input through a 4096-byte stack buffer
 * in rounds and appends what each round produced. Decoding marks bad bytes with U+FFFD and goes
 * on; encoding gives up on any character without an exact form.
 */
#include "platform/LegacyCodePage.h"

#include "platform/Guarded.h"

#include <cerrno>
#include <iconv.h>

namespace slate::platform {

namespace {

Guarded<QByteArray> g_codePage{QByteArrayLiteral("CP1252")};

// One iconv conversion descriptor, closed on every path out.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(::iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            ::iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // iconv_open signals failure with (iconv_t)-1, not null, so that value means there is no
    // descriptor, and the destructor closes only a real one.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

} // namespace

std::optional<QString> decodeCodePage(QByteArrayView bytes, const char *codePage)
{
    Converter conv("UTF-16LE", codePage);
    if (!conv.ok())
        return std::nullopt;
    QString out;
    out.reserve(bytes.size());
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char buffer[4096];
    while (inLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = ::iconv(conv.get(), &in, &inLeft, &dst, &dstLeft);
        const int err = errno;
        out.append(QStringView(reinterpret_cast<const char16_t *>(buffer),
                               static_cast<qsizetype>((sizeof buffer - dstLeft) / 2)));
        if (r != static_cast<size_t>(-1))
            continue;
        // E2BIG only means the buffer filled; the next round drains it and iconv goes on where it
        // stopped.
        if (err == E2BIG)
            continue;
        // An undefined or cut-off sequence: mark it and go on after its first byte.
        out.append(QChar::ReplacementCharacter);
        // Skipping just the first byte lets the next byte start a sequence of its own; for
        // example, a CP936 lead byte cut off at the end of the input becomes a single U+FFFD and
        // ends the loop.
        ++in;
        --inLeft;
        ::iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::optional<QByteArray> encodeCodePage(QStringView text, const char *codePage)
{
    Converter conv(codePage, "UTF-16LE");
    if (!conv.ok())
        return std::nullopt;
    QByteArray out;
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.data()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char buffer[4096];
    while (inLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = ::iconv(conv.get(), &in, &inLeft, &dst, &dstLeft);
        const int err = errno;
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - dstLeft));
        // A nonzero return counts characters converted irreversibly, so it fails the call just as
        // EILSEQ or EINVAL does.
        if (r == static_cast<size_t>(-1) ? err != E2BIG : r > 0)
            return std::nullopt; // no form, or only an approximate one
    }
    // Flush a stateful encoding's closing shift.
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    ::iconv(conv.get(), nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - dstLeft));
    return out;
}

QByteArray codePageForLanguage(QStringView language)
{
    // Only exact spellings match; any other name, empty included, gets CP1252.
    if (language == u"Chinese")
        return QByteArrayLiteral("CP936");
    if (language == u"Russian")
        return QByteArrayLiteral("CP1251");
    return QByteArrayLiteral("CP1252");
}

QByteArray legacyCodePage()
{
    return g_codePage.get();
}

void setLegacyCodePage(const QByteArray &codePage)
{
    g_codePage.set(codePage);
}

} // namespace slate::platform
