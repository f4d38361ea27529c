#pragma once

namespace slate {

// Texts in the application's own font (labels and buttons that set none)
// find Chinese characters in the simplified Chinese face the skin fonts use,
// not in whichever CJK face the system lists first: the glyph forms of the
// operator's language, and one face loaded at a switch to Chinese rather than
// two. Window thread, before the first window.
void SetApplicationFontFallback();

} // namespace slate
