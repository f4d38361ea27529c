#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace slate {

class JobQueue;

// "English" for an English locale, "Chinese" for Chinese as written in the
// People's Republic, empty for any other.
QString GetSystemLanguageName(const QLocale &locale);
QString GetSystemLanguageName();

// Chooses the current language and its file, then saves the name in the
// settings file. The wanted name is lang, or when that is empty the saved
// name ("English" when none). The language file is the first "*.ini" in the
// program folder's "Language/" (in name order) whose [Setting] Language equals
// the wanted name exactly; when none does, the folder is created, its
// "Chinese.ini" becomes the language file and the name "English". Files
// without a byte-order mark that are not UTF-8 are read in the code page of
// the chosen language from then on.
// With a queue the name is saved by a job on it, so the caller never waits on
// the disk; of several choices queued, the last is the one saved. A name that
// cannot be saved is logged, as without a queue, and holds for this run.
void InitLanguage(const QString &lang, JobQueue *store = nullptr);
// Writes the last choice when no queued save has taken it yet: at the close,
// after the queue stopped, a save it dropped is not lost.
void SavePendingLanguageChoice();

// The current language file's path; empty until InitLanguage ran.
QString LanguageFilePath();

// The language InitLanguage chose for the current settings file; empty when it
// has not run for that file.
QString ChosenLanguageName();

// [String] key of the current language file, at most 999 characters, empty
// when missing; each backslash-n pair becomes a line feed.
QString LoadLangString(QStringView key);

// The texts by which a window relabels itself: [String] "IDD<id>_Title" and
// "IDS_<id>", as they stand (no line-feed conversion); empty when missing.
QString LangDialogTitle(int dialogId);
QString LangControlText(int controlId);

} // namespace slate
