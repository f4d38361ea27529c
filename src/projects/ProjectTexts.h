#pragma once

#include <QString>

namespace slate {

// The operator's texts of the project commands, in the current language.
namespace ProjectTexts {
QString Saving();
QString Opening();
QString Loading();
QString Caption();
QString SaveFailed(const QString &path);
QString SplitTypeNotWritten(const QString &path);
QString ReadFailed(const QString &path);
QString SectionsSkipped(int count);
QString FileMissing();
QString EnterName();
QString ProjectExists();
QString BadName();
QString TooManyScreens();
QString WrongLayout();
QString ScreenTypeLabel();
} // namespace ProjectTexts

} // namespace slate
