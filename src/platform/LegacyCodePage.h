#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace slate::platform {

// Text in a Windows code page (files written by older installations) through
// iconv. Code pages are named as iconv knows them: "CP936", "CP1251", "CP1252".

// The bytes decoded; a byte sequence the code page does not define becomes
// U+FFFD. nullopt only when iconv does not know the code page.
std::optional<QString> decodeCodePage(QByteArrayView bytes, const char *codePage);

// The text encoded; nullopt when a character has no form in the code page
// (nothing is ever replaced by a stand-in) or the code page is unknown.
std::optional<QByteArray> encodeCodePage(QStringView text, const char *codePage);

// The code page that older installations used for a language of the
// interface: "Chinese" CP936, "Russian" CP1251, any other CP1252.
QByteArray codePageForLanguage(QStringView language);

// The code page in which text files without a byte-order mark that are not
// valid UTF-8 are read: the one of the current language. CP1252 until set.
QByteArray legacyCodePage();
void setLegacyCodePage(const QByteArray &codePage);

} // namespace slate::platform
