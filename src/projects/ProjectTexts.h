#pragma once

#include <QString>
#include <QtGlobal>

namespace slate {

// The operator's texts of the project commands, in the current language.
namespace ProjectTexts {
QString Saving();
QString Opening();
QString Loading();
QString Caption();
// why: the reason (FileWriteFailureText), or empty when none is known.
QString SaveFailed(const QString &path, const QString &why = {});
QString SaveFailedNoFile(const QString &path, const QString &why = {});
QString SplitTypeNotWritten(const QString &path);
QString ReadFailed(const QString &path);
QString SectionsSkipped(int count);
// What a load met: skipped entries, values brought into range, a damaged file;
// keptAtClose: the close asks before writing over the file.
QString LoadProblems(const QString &path, qint64 skipped, qint64 clamped, bool damaged, bool keptAtClose);
QString OverwriteIncompleteAtClose(const QString &path);
// The close found a scene preview loaded and could not write the state
// before it (kept in `kept`) as the project instead.
QString LookNotSavedAtClose(const QString &path, const QString &kept);
// The close with a layout read from the processor in part; `lacking` names what it lacks.
QString OverwriteWithReadInPartAtClose(const QString &path, const QString &lacking);
QString FileMissing();
QString EnterName();
QString ProjectExists();
QString BadName();
QString TooManyScreens();
QString WrongLayout();
QString ScreenTypeLabel();
} // namespace ProjectTexts

} // namespace slate
