#pragma once

#include <QString>
#include <QStringList>

namespace slate {

// A scene is known by its name and its file is the name + ".sce" in the
// current project's folder, so a name must stay one plain file name there.
enum class SceneNameProblem {
    None,
    Empty,
    TooLong,           // more than kSceneNameMaxChars
    FileNameTooLong,   // within them, but a file name too long for the disk (Chinese, Cyrillic)
    Separator,         // "/" or "\"
    DotName,           // "." or ".."
    ControlCharacter,  // below U+0020, or U+007F
    ReservedCharacter, // : * ? " < > |
    ReservedDeviceName // CON, PRN, AUX, NUL, COM1-9, LPT1-9 (with or without an extension)
};

inline constexpr int kSceneNameMaxChars = 100;
inline constexpr int kSceneMaxCount = 100;

SceneNameProblem CheckSceneName(const QString &name);

// The operator's text for a refused name, in the current language.
QString SceneNameProblemText(SceneNameProblem problem);

// Two names are one scene when they differ only in the letter case of A-Z.
bool SameSceneName(const QString &a, const QString &b);
// The first index of a name in the list by that rule; -1 when none.
int FindSceneName(const QStringList &names, const QString &name);

// The scene's file beside the project file: folder + name + ".sce".
QString SceneFilePath(const QString &projectFile, const QString &name);

} // namespace slate
