/*
 * Builds the operator-facing messages of the project commands: each function hands ByLanguage
 * three forms of the same text, always in the order English, Chinese, Russian, and fills in paths,
 * reasons or counts with QString::arg. Only a few functions choose between wordings, by whether a
 * reason is known or which load problems occurred. The functions keep no state and may be called
 * in any order. The LoadProblems report reuses SectionsSkipped, so both show the same
 * skipped-parts sentence.
 */
#include "projects/ProjectTexts.h"

#include "device/files/SettingsFile.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace slate::ProjectTexts {

// Progress-window text shown while a project file is written.
QString Saving()
{
    return ByLanguage(QStringLiteral("Saving the file..."), QStringLiteral("保存文件..."),
                      QStringLiteral("Сохранение файла..."));
}

// Progress-window text shown while a project file is opened.
QString Opening()
{
    return ByLanguage(QStringLiteral("Opening the file..."), QStringLiteral("打开文件..."),
                      QStringLiteral("Открытие файла..."));
}

// General progress text for loads that are neither a save nor an open.
QString Loading()
{
    return ByLanguage(QStringLiteral("Loading..."), QStringLiteral("加载中..."), QStringLiteral("Загрузка..."));
}

// Caption used for the message boxes that show these texts.
QString Caption()
{
    return ByLanguage(QStringLiteral("Tips"), QStringLiteral("系统提示"), QStringLiteral("Подсказка"));
}

// For a save that kept the previous file at the path.
QString SaveFailed(const QString &path, const QString &why)
{
    // An empty why chooses the wording without a reason, so no dangling ": " appears. With path
    // "/p/a.prj" and why "disk full", the English form reads "...saved to /p/a.prj: disk full. The
    // file there...".
    if (!why.isEmpty())
        return ByLanguage(QStringLiteral("The project could not be saved to %1: %2. The file there was kept as it was."),
                          QStringLiteral("工程无法保存到 %1：%2。原文件保持不变。"),
                          QStringLiteral("Не удалось сохранить проект в %1: %2. Прежний файл оставлен без изменений."))
            .arg(path, why);
    // The single-argument arg fills only %1, which is the only placeholder in this wording.
    return ByLanguage(QStringLiteral("The project could not be saved to %1. The file there was kept as it was."),
                      QStringLiteral("工程无法保存到 %1，原文件保持不变。"),
                      QStringLiteral("Не удалось сохранить проект в %1. Прежний файл оставлен без изменений."))
        .arg(path);
}

// Same as SaveFailed but without the sentence about the earlier file, for a target where no file
// was kept.
QString SaveFailedNoFile(const QString &path, const QString &why)
{
    // As in SaveFailed, an empty why drops the ": %2" part.
    if (!why.isEmpty())
        return ByLanguage(QStringLiteral("The project could not be saved to %1: %2."),
                          QStringLiteral("工程无法保存到 %1：%2。"),
                          QStringLiteral("Не удалось сохранить проект в %1: %2."))
            .arg(path, why);
    return ByLanguage(QStringLiteral("The project could not be saved to %1."), QStringLiteral("工程无法保存到 %1。"),
                      QStringLiteral("Не удалось сохранить проект в %1."))
        .arg(path);
}

// Reported when the split type could not be stored in the project file at path.
QString SplitTypeNotWritten(const QString &path)
{
    return ByLanguage(QStringLiteral("The split type could not be written into the project %1."),
                      QStringLiteral("分屏类型无法写入工程 %1。"),
                      QStringLiteral("Не удалось записать тип разделения экрана в проект %1."))
        .arg(path);
}

// The wording states that nothing changed, so it fits only a read that failed before any of the
// project was applied.
QString ReadFailed(const QString &path)
{
    return ByLanguage(QStringLiteral("The project %1 could not be read. Nothing was changed."),
                      QStringLiteral("无法读取工程 %1，未做任何更改。"),
                      QStringLiteral("Не удалось прочитать проект %1. Ничего не изменено."))
        .arg(path);
}

// count fills %1 as a plain decimal number, e.g. 3 gives "3 part(s) of the project...".
QString SectionsSkipped(int count)
{
    return ByLanguage(QStringLiteral("%1 part(s) of the project could not be loaded and were skipped; the command "
                                     "log lists them."),
                      QStringLiteral("工程中有 %1 处内容无法加载，已跳过；详见命令日志。"),
                      QStringLiteral("Не удалось загрузить частей проекта: %1, они пропущены; список — в журнале "
                                     "команд."))
        .arg(count);
}

// Joins one paragraph per problem that occurred; with no problems it returns an empty string,
// which callers can use to show nothing.
QString LoadProblems(const QString &path, qint64 skipped, qint64 clamped, bool damaged, bool keptAtClose)
{
    // Paragraphs are added in a fixed order: damage, skipped parts, clamped values, then the note
    // about the close.
    QStringList parts;
    // The damaged paragraph fills %1 before ByLanguage picks a language, so each of the three
    // forms carries the path.
    if (damaged)
        parts << ByLanguage(QStringLiteral("The project %1 is damaged (cut off, a line too long, its counts do not "
                                           "match the parts it holds, or its screens, input signals or multi-preview "
                                           "layouts do not fit its ports). What could be read was loaded.")
                                .arg(path),
                            QStringLiteral("工程 %1 已损坏（文件不完整、有过长的行、其计数与所含内容不符，或其屏幕、输入信号、"
                                           "多画面预监布局与端口不符）。已加载可读取的部分。")
                                .arg(path),
                            QStringLiteral("Проект %1 повреждён (обрезан, в нём слишком длинная строка, его счётчики "
                                           "не совпадают с содержимым или его экраны, сигналы входов либо макеты "
                                           "мультипросмотра не соответствуют портам). Загружено то, что удалось "
                                           "прочитать.")
                                .arg(path));
    // SectionsSkipped takes an int, so a larger count is capped: a skipped of 5000000000 is shown
    // as 2147483647. Zero or a negative count adds nothing.
    if (skipped > 0)
        parts << SectionsSkipped(int(std::min<qint64>(skipped, INT_MAX)));
    // clamped goes to arg as a qint64, so no cap is needed here.
    if (clamped > 0)
        parts << ByLanguage(QStringLiteral("%1 value(s) of the project lay outside what the processor takes and "
                                           "were brought into range; the command log lists them."),
                            QStringLiteral("工程中有 %1 个数值超出机器可接受的范围，已调整到范围内；详见命令日志。"),
                            QStringLiteral("Значений проекта вне допустимого для устройства диапазона: %1, они "
                                           "приведены к допустимым; список — в журнале команд."))
                     .arg(clamped);
    // The close note is only added after some other problem paragraph, so a clean load with
    // keptAtClose still yields an empty string.
    if (keptAtClose && !parts.isEmpty())
        parts << ByLanguage(QStringLiteral("The file is not written over at the close unless you agree."),
                            QStringLiteral("关闭时未经您同意不会覆盖该文件。"),
                            QStringLiteral("При закрытии файл не будет перезаписан без вашего согласия."));
    // Two newlines leave a blank line between paragraphs in the message box.
    return parts.join(QStringLiteral("\n\n"));
}

// A yes/no question for the close of a project that was only read in part; the text tells the
// operator that No keeps the file.
QString OverwriteIncompleteAtClose(const QString &path)
{
    return ByLanguage(QStringLiteral("The project %1 could not be read in full when it was opened. Write the "
                                     "present state over it?\n\nNo keeps the file as it is."),
                      QStringLiteral("打开工程 %1 时未能完整读取。是否用当前状态覆盖该文件？\n\n选择“否”将保持文件不变。"),
                      QStringLiteral("Проект %1 не удалось прочитать полностью при открытии. Записать поверх него "
                                     "текущее состояние?\n\n«Нет» оставит файл как есть."))
        .arg(path);
}

// The text places %2 before %1, but arg(path, kept) still binds path to %1 and kept to %2 by
// number, not by order of appearance.
QString LookNotSavedAtClose(const QString &path, const QString &kept)
{
    return ByLanguage(QStringLiteral("The scene preview was not saved as the project, and the previous state could "
                                     "not be restored from %2. The project %1 was kept as it was."),
                      QStringLiteral("场景预览未保存为工程，且无法从 %2 恢复之前的状态。工程 %1 保持不变。"),
                      QStringLiteral("Предпросмотр сцены не сохранён как проект, а прежнее состояние не удалось "
                                     "восстановить из %2. Проект %1 оставлен без изменений."))
        .arg(path, kept);
}

// lacking fills %2 between blank lines, so a multi-line list of what is missing stands as its own
// paragraph; path fills %1.
QString OverwriteWithReadInPartAtClose(const QString &path, const QString &lacking)
{
    return ByLanguage(QStringLiteral("The layout shown was read from the processor in part:\n\n%2\n\nWrite it over "
                                     "the project %1?\n\nNo keeps the file as it is."),
                      QStringLiteral("当前显示的布局只从机器读取了一部分：\n\n%2\n\n是否用它覆盖工程 %1？\n\n选择“否”将保持文件不变。"),
                      QStringLiteral("Показанный макет прочитан из устройства не полностью:\n\n%2\n\nЗаписать его "
                                     "поверх проекта %1?\n\n«Нет» оставит файл как есть."))
        .arg(path, lacking);
}

// Shown when a chosen project file is not found.
QString FileMissing()
{
    return ByLanguage(QStringLiteral("The File Is Not Existence"), QStringLiteral("文件不存在"),
                      QStringLiteral("Файл не существует"));
}

// Prompt for the name of a new project.
QString EnterName()
{
    return ByLanguage(QStringLiteral("Enter A Project Name"), QStringLiteral("输入工程名"),
                      QStringLiteral("Введите имя проекта"));
}

// Shown when a project of the entered name is already there.
QString ProjectExists()
{
    return ByLanguage(QStringLiteral("The Project Existed"), QStringLiteral("工程已存在"),
                      QStringLiteral("Проект уже существует"));
}

// Describes both the rules for the name and the rules for the location, so one message covers a
// failure of either check.
QString BadName()
{
    return ByLanguage(QStringLiteral("The name must be a single folder name (no \"/\", \"\\\", \"..\" or control "
                                     "characters) and the location may hold no \"..\" or control characters."),
                      QStringLiteral("名称必须是单个文件夹名（不能含有 \"/\"、\"\\\"、\"..\" 或控制字符），"
                                     "位置不能含有 \"..\" 或控制字符。"),
                      QStringLiteral("Имя должно быть одним именем папки (без \"/\", \"\\\", \"..\" и управляющих "
                                     "символов), а расположение — без \"..\" и управляющих символов."));
}

// Shown when a layout would hold more screens than allowed.
QString TooManyScreens()
{
    return ByLanguage(QStringLiteral("Exceeded The Maximum Number Of Screens"), QStringLiteral("超过最大屏幕数量"),
                      QStringLiteral("Превышено максимальное число экранов"));
}

// Asks for a valid screen arrangement.
QString WrongLayout()
{
    return ByLanguage(QStringLiteral("Select A Correct Screen Layout"), QStringLiteral("选择一个正确的屏幕排布"),
                      QStringLiteral("Выберите правильный макет экранов"));
}

// Label text placed before the screen type choice.
QString ScreenTypeLabel()
{
    return ByLanguage(QStringLiteral("Screen Type:"), QStringLiteral("屏幕类型:"), QStringLiteral("Тип экрана:"));
}

} // namespace slate::ProjectTexts
