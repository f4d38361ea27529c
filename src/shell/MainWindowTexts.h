#pragma once

#include <QString>

namespace slate {
enum class ReadAsker;
}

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
// The choice after a cut download, first saying what brought it: the
// link's return, the processor's request for its state, or the operator's
// Yes to reading it after lost changes.
QString CutDownloadQuestion(ReadAsker why);

} // namespace slate::MainWindowTexts
