#include "controls/ApplicationFont.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

namespace slate {

void SetApplicationFontFallback()
{
    // The face "Arial" and "宋体" find Chinese characters in (SkinFonts).
    const QString hanFace = QStringLiteral("Noto Sans CJK SC");
    QFont font = QGuiApplication::font();
    // The face the generic name resolves to, so Latin text keeps it.
    const QString resolved = QFontInfo(font).family();
    if (resolved == hanFace)
        return;
    font.setFamilies({resolved, hanFace});
    QGuiApplication::setFont(font);
}

} // namespace slate
