/*
 * Runs the preset commands only through the hook functions in PresetHooks. Load, save and restore
 * accept numbers 1 to 16, and the command carries the index, number - 1. A save runs in this
 * order: login, overlap check, name prompt, local file, then the store and the menu mark, but only
 * while linked. Most missing hooks are skipped. A missing isLinked counts as not linked, and a
 * missing prompt counts as OK with an empty name. The message texts come in three languages
 * through ByLanguage.
 */
#include "projects/PresetCommands.h"

#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "projects/SceneList.h"

#include <QFileInfo>

namespace slate {

namespace PresetTexts {

// The preset number is put into each language's text.
QString NotStoredOffline(int number)
{
    return ByLanguage(QStringLiteral("The processor is not connected: preset %1 was saved in the local file only; "
                                     "the processor did not store it.")
                          .arg(number),
                      QStringLiteral("机器未连接：预设 %1 仅保存到本地文件，机器未保存。").arg(number),
                      QStringLiteral("Устройство не подключено: пресет %1 сохранён только в локальном "
                                     "файле, устройство его не сохранило.")
                          .arg(number));
}

QString RestoreQuestion()
{
    return ByLanguage(QStringLiteral("restore this preset?"), QStringLiteral("是否需要恢复此预设?"),
                      QStringLiteral("Восстановить этот пресет?"));
}

QString NotExist(int number)
{
    // The "Preset<n>" name is put into the template of the language that ByLanguage picks.
    const QString name = QStringLiteral("Preset%1").arg(number);
    return ByLanguage(QStringLiteral("%1 Is Not Exist"), QStringLiteral("%1 不存在"), QStringLiteral("%1 не существует"))
        .arg(name);
}

QString NameWriteFailed()
{
    return ByLanguage(QStringLiteral("The preset name could not be written into the settings file."),
                      QStringLiteral("预设名称无法写入设置文件。"),
                      QStringLiteral("Не удалось записать имя пресета в файл настроек."));
}

} // namespace PresetTexts

QString PresetCommands::PresetFilePath(int number)
{
    // No separator is added, so the result is GetExePath's text followed by "Preset3.ini" for
    // number 3.
    return GetExePath() + QStringLiteral("Preset%1.ini").arg(number);
}

CommandFrame::Params PresetCommands::PresetParams(int action, int index)
{
    // Byte 0 holds the action and byte 1 the index, each cut to 8 bits. A save of number 5 sends
    // action 1 with index 4.
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = std::uint8_t(action);
    params[1] = std::uint8_t(index);
    return params;
}

void PresetCommands::tell(const QString &text) const
{
    // An empty text, or no message hook, shows nothing.
    if (hooks_.message && !text.isEmpty())
        hooks_.message(text);
}

void PresetCommands::OnLoadPreset(int number, bool askLogin)
{
    if (!validNumber(number))
        return;
    // The login is asked for only when askLogin is set, and a refused login stops the load.
    if (askLogin && hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    if (hooks_.recallPreset)
        hooks_.recallPreset(number - 1);
}

void PresetCommands::OnSavePreset(int number, bool askLogin)
{
    if (!validNumber(number))
        return;
    if (askLogin && hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    // The layer limit is checked before the prompt, so no name is asked for a layout that cannot
    // be saved.
    if (hooks_.overlapLimitExceeded && hooks_.overlapLimitExceeded()) {
        tell(SceneTexts::LayerLimit());
        return;
    }
    const int index = number - 1;
    // Cancelling the prompt stops before any file is written. OK with an empty name goes on, but
    // SavePresetName ignores the name.
    if (!PromptPresetName(index))
        return;
    if (hooks_.saveFile)
        hooks_.saveFile(PresetFilePath(number));
    // The marks say what the processor holds: only a store that went out sets one.
    if (!(hooks_.isLinked && hooks_.isLinked())) {
        // The local file was written already; no store is sent and no mark is set.
        tell(PresetTexts::NotStoredOffline(number));
        return;
    }
    if (hooks_.sendPreset)
        hooks_.sendPreset(PresetParams(1, index));
    if (hooks_.markPreset)
        hooks_.markPreset(index);
}

void PresetCommands::OnRestore(int number)
{
    if (!validNumber(number))
        return;
    // The question comes before the login, so declining it never asks for a login.
    if (hooks_.confirm && !hooks_.confirm(PresetTexts::RestoreQuestion()))
        return;
    // Restoring changes the processor's state: the login first.
    if (hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    if (!(hooks_.isLinked && hooks_.isLinked())) {
        tell(ByLanguage(QStringLiteral("System is not Connection"), QStringLiteral("系统无连接"),
                        QStringLiteral("Нет соединения с устройством")));
        return;
    }
    const QString path = PresetFilePath(number);
    // A folder or a missing path both count as no preset file.
    if (!QFileInfo(path).isFile()) {
        const QString text = PresetTexts::NotExist(number);
        // A non-empty text goes to warn when that hook exists, and otherwise to the message hook.
        if (hooks_.warn && !text.isEmpty())
            hooks_.warn(text);
        else
            tell(text);
        return;
    }
    if (hooks_.loadFile)
        hooks_.loadFile(path);
}

QString PresetCommands::GetPresetName(int index) const
{
    // Outside 0..15 the result is empty and readName is not called.
    if (index < 0 || index >= kPresetCount)
        return {};
    return hooks_.readName ? hooks_.readName(index) : QString();
}

void PresetCommands::SavePresetName(int index, const QString &name)
{
    if (index < 0 || index >= kPresetCount || name.isEmpty())
        return;
    // The menu items are renamed before the write, so after a failed write the menus still show
    // the new name, and the failure message follows.
    if (hooks_.renameMenuItems)
        hooks_.renameMenuItems(index, name);
    if (hooks_.writeName && !hooks_.writeName(index, name))
        tell(PresetTexts::NameWriteFailed());
}

bool PresetCommands::PromptPresetName(int index)
{
    // With no prompt hook an empty name counts as OK, so the save goes on with the old name.
    const std::optional<QString> name = hooks_.promptName ? hooks_.promptName() : std::optional<QString>(QString());
    if (!name)
        return false;
    SavePresetName(index, *name);
    return true;
}

} // namespace slate
