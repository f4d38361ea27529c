#pragma once

#include <QString>

class QFont;

namespace slate {

// The face a font's request resolves to (for the application font, the face
// its generic name stands for). Any thread: the font is read, never shared.
QString ResolvedFontFace(const QFont &font);

// Texts in the application's own font (labels and buttons that set none)
// find Chinese characters in the simplified Chinese face the skin fonts use,
// not in whichever CJK face the system lists first: the glyph forms of the
// operator's language, and one face loaded at a switch to Chinese rather than
// two. `resolved` is ResolvedFontFace of the application font, so Latin text
// keeps that face. Window thread, before the first window.
void SetApplicationFontFallback(const QString &resolved);
// `font` as SetApplicationFontFallback makes it from the application font.
QFont WithHanFallback(QFont font, const QString &resolved);
void SetApplicationFontFallback();

} // namespace slate
