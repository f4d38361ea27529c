/*
 * Decides whether a scene name can serve as a plain file name, gives the operator's text for each
 * refusal, compares names ignoring only the case of A to Z, and builds a scene's file path beside
 * its project file. CheckSceneName tests in a fixed order, so a name with several problems reports
 * the first one met. The order is: empty, dot name, then per character a separator, control or
 * reserved character, then length in UTF-16 units, then UTF-8 byte length with the extension, then
 * reserved device names. SceneNameProblemText returns empty text for None, which a caller can take
 * as acceptance.
 */
#include "projects/SceneNames.h"

#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"

namespace slate {
namespace {

// The longest file name most Linux file systems take, in bytes.
constexpr int kFileNameMaxBytes = 255;
// What of it a scene's name may take, beside ".sce".
constexpr int kSceneNameMaxBytes = kFileNameMaxBytes - 4;

// Takes the part before the first dot, trims it and upper-cases it, so "com3.txt", " nul" and
// "Lpt9.sce" all match, while "COM0", "COM10" and "CONSOLE" do not.
bool IsReservedDeviceName(const QString &name)
{
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    if (stem == QLatin1String("CON") || stem == QLatin1String("PRN") || stem == QLatin1String("AUX")
        || stem == QLatin1String("NUL"))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
           && stem[3] >= u'1' && stem[3] <= u'9';
}

// Folds only a to z; letters outside ASCII keep their case, so "É" and "é" count as two different
// names.
char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c; }

} // namespace

SceneNameProblem CheckSceneName(const QString &name)
{
    if (name.isEmpty())
        return SceneNameProblem::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return SceneNameProblem::DotName;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            return SceneNameProblem::Separator;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return SceneNameProblem::ControlCharacter;
        if (QStringView(u":*?\"<>|").contains(c))
            return SceneNameProblem::ReservedCharacter;
    }
    // Counts UTF-16 units, so a character outside the Basic Multilingual Plane uses two of the
    // allowed characters.
    if (name.size() > kSceneNameMaxChars)
        return SceneNameProblem::TooLong;
    // Bytes are counted in UTF-8 with ".sce" added: 83 Chinese characters take 249 + 4 = 253 bytes
    // and pass, while 84 take 256 and fail, though both are under the character limit.
    if ((name + QStringLiteral(".sce")).toUtf8().size() > kFileNameMaxBytes)
        return SceneNameProblem::FileNameTooLong;
    if (IsReservedDeviceName(name))
        return SceneNameProblem::ReservedDeviceName;
    return SceneNameProblem::None;
}

QString SceneNameProblemText(SceneNameProblem problem)
{
    switch (problem) {
    case SceneNameProblem::None:
        return {};
    case SceneNameProblem::Empty:
        return ByLanguage(QStringLiteral(" Name Can Not Be Empty!"), QStringLiteral("名称不能为空"),
                          QStringLiteral("Имя не может быть пустым!"));
    case SceneNameProblem::TooLong:
        return ByLanguage(QStringLiteral("A scene name holds at most %1 characters.").arg(kSceneNameMaxChars),
                          QStringLiteral("场景名称最多 %1 个字符。").arg(kSceneNameMaxChars),
                          QStringLiteral("Имя сцены — не более %1 символов.").arg(kSceneNameMaxChars));
    case SceneNameProblem::FileNameTooLong:
        // A character outside Latin takes two or three of the file name's bytes.
        return ByLanguage(QStringLiteral("This scene name is too long for a file name: it may hold at most %1 bytes, "
                                         "about %2 Chinese characters or %3 Cyrillic letters.")
                              .arg(kSceneNameMaxBytes)
                              .arg(kSceneNameMaxBytes / 3)
                              .arg(kSceneNameMaxBytes / 2),
                          QStringLiteral("场景名称作为文件名过长：最多 %1 字节，约 %2 个汉字。")
                              .arg(kSceneNameMaxBytes)
                              .arg(kSceneNameMaxBytes / 3),
                          QStringLiteral("Имя сцены слишком длинное для имени файла: не более %1 байт, это около "
                                         "%2 русских букв или %3 китайских иероглифа.")
                              .arg(kSceneNameMaxBytes)
                              .arg(kSceneNameMaxBytes / 2)
                              .arg(kSceneNameMaxBytes / 3));
    case SceneNameProblem::ReservedDeviceName:
        return ByLanguage(QStringLiteral("CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 cannot name a scene."),
                          QStringLiteral("CON、PRN、AUX、NUL、COM1至COM9和LPT1至LPT9不能用作场景名称。"),
                          QStringLiteral("CON, PRN, AUX, NUL, COM1–COM9 и LPT1–LPT9 нельзя использовать как имя "
                                         "сцены."));
    // These four share the one general text after the switch.
    case SceneNameProblem::Separator:
    case SceneNameProblem::DotName:
    case SceneNameProblem::ControlCharacter:
    case SceneNameProblem::ReservedCharacter:
        break;
    }
    return ByLanguage(QStringLiteral("A scene name becomes a file name: it cannot be \".\" or \"..\" nor hold "
                                     "/ \\ : * ? \" < > | or control characters."),
                      QStringLiteral("场景名称将作为文件名：不能为\".\"或\"..\"，也不能包含 / \\ : * ? \" < > | 或控制字符。"),
                      QStringLiteral("Имя сцены становится именем файла: оно не может быть \".\" или \"..\" и "
                                     "содержать / \\ : * ? \" < > | или управляющие символы."));
}

// Lengths are compared first in UTF-16 units, then unit by unit after folding, so "Intro" matches
// "INTRO" but not "Intro ".
bool SameSceneName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i].unicode()) != FoldAscii(b[i].unicode()))
            return false;
    return true;
}

// A linear scan that returns the first match, so when two listed names differ only in case the
// earlier index wins.
int FindSceneName(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (SameSceneName(names[i], name))
            return int(i);
    return -1;
}

// Appends the name and ".sce" directly to what GetFolderOfPath returns; no separator is added
// here.
QString SceneFilePath(const QString &projectFile, const QString &name)
{
    return GetFolderOfPath(projectFile) + name + QStringLiteral(".sce");
}

} // namespace slate
