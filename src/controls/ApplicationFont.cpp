/*
 * Gives text in the application font a simplified Chinese fallback face. ResolvedFontFace finds
 * the actual face through QFontInfo, WithHanFallback builds the two-face family list, and
 * SetApplicationFontFallback applies that list only when it differs.
 */
#include "controls/ApplicationFont.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

namespace slate {

namespace {
const QString kHanFace = QStringLiteral("Noto Sans CJK SC");
} // namespace

QString ResolvedFontFace(const QFont &font)
{
    return QFontInfo(font).family();
}

QFont WithHanFallback(QFont font, const QString &resolved)
{
    // Already the Han face, or already {resolved, Han face}: the font comes back unchanged.
    // Resolved "X" gives {X, Noto Sans CJK SC}.
    if (resolved != kHanFace && font.families() != QStringList{resolved, kHanFace})
        font.setFamilies({resolved, kHanFace});
    return font;
}

void SetApplicationFontFallback(const QString &resolved)
{
    const QFont font = WithHanFallback(QGuiApplication::font(), resolved);
    // Skipped when nothing changed, so a repeated call triggers no application-wide font change.
    if (font.families() != QGuiApplication::font().families())
        QGuiApplication::setFont(font);
}

void SetApplicationFontFallback()
{
    SetApplicationFontFallback(ResolvedFontFace(QGuiApplication::font()));
}

} // namespace slate
