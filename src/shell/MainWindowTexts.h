#pragma once

#include <QString>

namespace slate::MainWindowTexts {

// The main window's own messages, in the current language.
QString Tips();
QString SendsNotConfirmed();
// The same while the processor does not answer: no read can be asked now.
QString ChangesLostUnanswered();
QString NotConnected();
// 255: the processor's general layer error; otherwise the layer over the limit.
QString LayerError(int index);
// An output list longer than the program keeps.
QString OutputsLeftOut(int leftOut, int reported);
QString BackgroundTimeout();
QString NoAnswer();
QString ResetToDefault();
QString ResetToDefaultCaption();
// The last project is not there at start-up; path is the new one begun instead.
QString LastProjectMissing(const QString &last, const QString &path);
QString Exit();
QString ExitCaption();

} // namespace slate::MainWindowTexts
