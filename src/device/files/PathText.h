#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace slate {

// The program's folder with its trailing separator; every file of the program
// is found relative to it.
QString GetExePath();

// Everything up to and including the last separator ('\\' or '/'); empty when none.
QString GetFolderOfPath(const QString &path);

// The file title used to name the folder beside a saved project; see the
// cases in the implementation.
QString GetFileTitleOfPath(const QString &path);

// Pieces between separators; empty pieces inside and at the front are kept,
// a trailing separator adds none, an empty text gives none.
void SplitString(const QString &text, QChar separator, QStringList &out);

// left/right of the first c; both empty when text has no c.
void SplitAtChar(const QString &text, QChar c, QString &left, QString &right);

// Position of the first ']' (-1 when none); out is the text between a
// leading '[' and that ']'.
int ExtractBracketText(const QString &text, QString &out);

QString FormatKeyIndex(const QString &key, int n);
QString IntToText(int n);

// The one rule for IPv4 address texts, the link's and every window's: exactly
// four dot-separated decimal numbers of 1 to 3 digits, each 0-255, given back
// without leading zeros ("127.000.000.002" is "127.0.0.2", never octal);
// nullopt for any other text, blanks included.
std::optional<QString> NormaliseIpv4Text(const QString &text);
// Whether NormaliseIpv4Text takes the text.
bool IsValidIPText(const QString &text);

// The text read as hexadecimal; 0 when empty or holding any other character.
std::uint32_t ParseHexText(const QString &text);

// Prepares the process for socket I/O (a write to a closed TCP peer must not
// end the process). True once done; safe to call again.
bool InitWinsock();

} // namespace slate
