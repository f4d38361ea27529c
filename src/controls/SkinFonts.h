#pragma once

#include <QFont>
#include <QString>

namespace slate {

// The face names the windows ask for; fontconfig resolves them to installed faces.
inline const QString kArialFamily = QStringLiteral("Arial");
inline const QString kChineseFamily = QStringLiteral("宋体");

// Registers the substitutes of "Arial" and "宋体" once per process, so that
// Latin text keeps Arial's metrics and Chinese text finds a CJK face.
void InstallFontSubstitutions();

// A font whose line height (ascent + descent) is at most cellHeight pixels,
// the way the windows size their fonts by a positive pixel height.
QFont SkinFont(int cellHeight, int weight = QFont::Normal, const QString &family = kArialFamily);

// A font of a point size ("10-point Arial").
QFont SkinPointFont(int pointSize, int weight = QFont::Normal, const QString &family = kArialFamily);

} // namespace slate
