#pragma once

#include "device/protocol/CommandFrame.h"

#include <QString>

#include <functional>
#include <optional>

namespace slate {

inline constexpr int kPresetCount = 16;

// What the preset commands ask of the program; window thread.
struct PresetHooks {
    std::function<bool()> ensureLogin;
    std::function<bool()> isLinked;
    std::function<void(const CommandFrame::Params &params)> sendPreset; // 0x010E, a store
    // The recall of preset index (0x010E [0, index]) and the read of what
    // the processor then reports, as the state sync decides (it may wait for
    // a download's end); with the link down it says so and changes nothing.
    std::function<void(int index)> recallPreset;
    std::function<bool()> overlapLimitExceeded;
    // The name prompt (opened empty); nullopt when it was not ended with OK.
    std::function<std::optional<QString>()> promptName;
    std::function<void(const QString &path)> saveFile; // the layout into a file, with progress
    std::function<void(const QString &path)> loadFile; // a file laid over the model, with progress
    std::function<void(int index)> markPreset;         // both menu items of preset index + 1
    std::function<void(int index, const QString &name)> renameMenuItems;
    std::function<QString(int index)> readName;        // "Info.ini" [PRESET<index>] PNAMESTR or the default
    std::function<bool(int index, const QString &name)> writeName;
    std::function<void(const QString &text)> message;
    // A warning that belongs to no window (a missing preset file).
    std::function<void(const QString &text)> warn;
    std::function<bool(const QString &question)> confirm;
};

// Loading, saving, naming and restoring the processor's presets, from the
// File menu and from the preset panel. Presets are numbered 1 to 16; the
// index (number - 1) is what the command carries.
class PresetCommands {
public:
    explicit PresetCommands(PresetHooks hooks = {}) : hooks_(std::move(hooks)) {}
    PresetHooks &Hooks() { return hooks_; }

    // The program folder's "Preset<n>.ini".
    static QString PresetFilePath(int number);
    static CommandFrame::Params PresetParams(int action, int index);

    // askLogin: the panel's buttons ask; the menu asked already.
    void OnLoadPreset(int number, bool askLogin);
    void OnSavePreset(int number, bool askLogin);
    void OnRestore(int number);

    QString GetPresetName(int index) const;
    // An empty name changes nothing.
    void SavePresetName(int index, const QString &name);
    bool PromptPresetName(int index);

private:
    static bool validNumber(int number) { return number >= 1 && number <= kPresetCount; }
    void tell(const QString &text) const;

    PresetHooks hooks_;
};

namespace PresetTexts {
QString NotStoredOffline(int number);
QString RestoreQuestion();
QString NotExist(int number);
QString NameWriteFailed();
} // namespace PresetTexts

} // namespace slate
