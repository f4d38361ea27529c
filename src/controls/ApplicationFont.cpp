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

void SetApplicationFontFallback(const QString &resolved)
{
    QFont font = QGuiApplication::font();
    if (resolved == kHanFace || font.families() == QStringList{resolved, kHanFace})
        return;
    font.setFamilies({resolved, kHanFace});
    QGuiApplication::setFont(font);
}

void SetApplicationFontFallback()
{
    SetApplicationFontFallback(ResolvedFontFace(QGuiApplication::font()));
}

} // namespace slate
