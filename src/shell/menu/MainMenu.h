#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace slate {

// The main menu: every popup, item and id of the main window's menu bar.
// An item does nothing and stays greyed until a part of the program
// connects its command; a command marked for the login runs only after the
// login rule let it through. The bar's titles exist from the start; each
// popup's items (and the submenus in it) are made when it first opens or
// when one of its items is asked for, with the texts, marks and states the
// menu holds by then.
class MainMenu : public QObject {
    Q_OBJECT
public:
    enum : int {
        kLogin = 32864,
        kChangePassword = 32865,
        kLogout = 32866,
        kNewProject = 32822,
        kOpenProject = 32785,
        kSaveProject = 32786,
        kLoadPresetFirst = 32790, // .. 32805
        kSavePresetFirst = 32806, // .. 32821
        kExit = 32827,
        kUploadData = 32824,
        kDownloadData = 32823,
        kResetToDefault = 32783,
        kNetworkDisplayBoard = 32847,
        kPresetCfg = 32936,
        kFirmwareUpdate = 32862,
        kCaptionSetting = 32871,
        kMatrixSetting = 32872,
        kOutputManagement = 32873,
        kBackgroundSelection = 32784,
        kBackgroundSetting = 32839,
        kBackgroundDisplay = 32854,
        kCustomSchedule = 32860,
        kRunSchedule = 32861,
        kNetwork = 32781,
        kComConnection = 32834,
        kLanguageChinese = 32830,
        kLanguageEnglish = 32831,
        kLanguageRussian = 32875,
        kAbout = 32832,
    };
    static constexpr int kPresetCount = 16;

    // The login rule: true when no login is needed or the operator logged in.
    using LoginRule = std::function<bool()>;

    MainMenu(QWidget *window, LoginRule ensureLogin, std::function<bool()> passwordPromptOff);

    QMenuBar *Bar() const { return m_bar; }
    // The bar's height: the tallest its titles have needed in this run, so
    // that the window below it stays put at later switches. Measured once for
    // each set of titles (a measure shapes every title again).
    int BarHeight() const;
    // The item, its popup made first if it was not yet; null for no item.
    QAction *Item(int id);
    QMenu *Popup(int index) const; // 0 File .. 6 Help
    // True for the commands that ask for the login first.
    static bool NeedsLogin(int id);

    // Connects a command: the item is enabled from now on (unless a state
    // rule greys it) and runs handler, after the login where needed.
    void Connect(int id, std::function<void()> handler);
    bool IsConnected(int id) const { return m_handlers.count(id) != 0; }
    // Runs an item as a click does (tests, keyboard).
    void Trigger(int id);

    // The states set when a popup opens: "Login" only while a password is
    // asked for, "Change Password" and "Logout" only while not;
    // "Network Display Board" checked while the board preview is wanted.
    void UpdateItemStates();
    void SetBoardPreview(bool on)
    {
        m_boardPreview = on;
        UpdateItemStates();
    }
    bool BoardPreview() const { return m_boardPreview; }

    // Relabels from the language file; the preset items take presetName(0..15).
    void ApplyMenuLanguage(const std::function<QString(int index)> &presetName);
    // The processor has a matrix: "Matrix Setting" is usable (when connected).
    void EnableMatrixSetting(bool enable);
    // Bit i of the mask checks preset i + 1 in both preset submenus.
    void SetPresetMarks(std::uint16_t mask);
    // Checks preset index + 1 in both preset submenus, the others kept.
    void MarkPreset(int index);
    // Names preset index + 1 in both preset submenus until the next relabel.
    void RenamePreset(int index, const QString &name);
    // True once the popup (0 File .. 6 Help) has its items.
    bool PopupBuilt(int index) const;

    // The popups: the bar's seven, then the submenus inside them.
    enum Part : int {
        kFilePart,
        kConfigPart,
        kFunctionPart,
        kSchedulePart,
        kConnectionPart,
        kLanguagePart,
        kHelpPart,
        kLoadPresetsPart,
        kSavePresetsPart,
        kOnlineSchedulePart,
        kPartCount
    };

private:
    void BuildPart(int part);
    QAction *AddItem(QMenu *menu, int id, const QString &text);
    QString ItemText(int id) const;
    QString PresetText(int index) const;
    bool ItemEnabled(int id, bool promptOff) const;
    void RelabelPart(int part);

    QWidget *m_window;
    QMenuBar *m_bar;
    LoginRule m_ensureLogin;
    std::function<bool()> m_promptOff;
    std::map<int, QAction *> m_items;
    std::map<int, std::function<void()>> m_handlers;
    std::vector<QMenu *> m_popups;
    QMenu *m_menus[kPartCount] = {};
    bool m_built[kPartCount] = {};
    // Texts from the language file once relabelled; the built-in ones before.
    bool m_relabelled = false;
    std::function<QString(int index)> m_presetName;
    std::map<int, QString> m_presetRenamed;
    std::uint16_t m_presetMarks = 0;
    bool m_boardPreview = false;
    bool m_matrixPresent = false;
    mutable int m_barHeight = 0;
    mutable bool m_barMeasured = false; // for the titles set last
};

} // namespace slate
