#include "shell/menu/MainMenu.h"

#include "controls/DarkStyleSheets.h"
#include "controls/SkinColors.h"
#include "device/files/LanguageFile.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace slate {

namespace {

struct ItemText {
    int id;
    const char *text;
    const char *key;
};

// The Russian item keeps its resource text byte for byte (a Latin P first).
const QString kRussianItem = QStringLiteral("P\u0443\u0441\u0441\u043a\u0438\u0439/\u4fc4\u8bed");

QString KeyText(const char *key)
{
    return LoadLangString(QString::fromLatin1(key));
}

// The menu bar watches its window for the Alt key; under its style sheet each
// look at an event asks the style, and most of what an idle window gets is
// repaint requests. This passes it only the events its watch is about.
class BarKeyWatch : public QObject {
public:
    BarKeyWatch(QWidget *window, QMenuBar *bar) : QObject(bar), m_bar(bar)
    {
        window->removeEventFilter(bar);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::ActivationChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            return static_cast<QObject *>(m_bar)->eventFilter(watched, event);
        default:
            return false;
        }
    }

private:
    QMenuBar *m_bar;
};

} // namespace

MainMenu::MainMenu(QWidget *window, LoginRule ensureLogin, std::function<bool()> passwordPromptOff)
    : QObject(window), m_window(window), m_bar(new QMenuBar(window)), m_ensureLogin(std::move(ensureLogin)),
      m_promptOff(std::move(passwordPromptOff))
{
    auto popup = [this](const char *title) {
        QMenu *menu = m_bar->addMenu(QString::fromLatin1(title));
        m_popups.push_back(menu);
        connect(menu, &QMenu::aboutToShow, this, &MainMenu::UpdateItemStates);
        return menu;
    };
    // The dark scheme of the windows.
    m_bar->setStyleSheet(QStringLiteral("QMenuBar { background: %1; color: %2; }"
                                        "QMenuBar::item:selected { background: %3; }")
                             .arg(ColorFromRef(skin::kFace).name(), ColorFromRef(skin::kText).name(),
                                  ColorFromRef(skin::kBackground).name())
                         + DarkMenuStyleSheet());
    QMenu *file = popup("File");
    AddItem(file, kLogin, QStringLiteral("Login"));
    AddItem(file, kChangePassword, QStringLiteral("Change Password"));
    AddItem(file, kLogout, QStringLiteral("Logout"));
    AddItem(file, kNewProject, QStringLiteral("New Project"));
    AddItem(file, kOpenProject, QStringLiteral("Open Project"));
    AddItem(file, kSaveProject, QStringLiteral("Save Project"));
    m_loadPresets = file->addMenu(QStringLiteral("Load Preset Saved In Destination "));
    m_savePresets = file->addMenu(QStringLiteral("Save Preset To Destination"));
    for (int i = 0; i < kPresetCount; ++i) {
        AddItem(m_loadPresets, kLoadPresetFirst + i, QStringLiteral("Preset%1").arg(i + 1))->setCheckable(true);
        AddItem(m_savePresets, kSavePresetFirst + i, QStringLiteral("Preset%1").arg(i + 1))->setCheckable(true);
    }
    AddItem(file, kExit, QStringLiteral("Exit"));

    QMenu *config = popup("Configuration");
    AddItem(config, kUploadData, QStringLiteral("Upload Data"));
    AddItem(config, kDownloadData, QStringLiteral("Download Data"));
    AddItem(config, kResetToDefault, QStringLiteral("Reset To Default"));
    AddItem(config, kNetworkDisplayBoard, QStringLiteral("Network Display Board"))->setCheckable(true);
    AddItem(config, kPresetCfg, QStringLiteral("Preset Cfg"));
    AddItem(config, kFirmwareUpdate, QStringLiteral("Firmware update"));
    AddItem(config, kCaptionSetting, QStringLiteral("Caption Setting"));
    AddItem(config, kMatrixSetting, QStringLiteral("Matrix Setting"));
    AddItem(config, kOutputManagement, QStringLiteral("Output Management"));

    QMenu *function = popup("Function");
    AddItem(function, kBackgroundSelection, QStringLiteral("Background Selection"));
    AddItem(function, kBackgroundSetting, QStringLiteral("Background Setting"));
    AddItem(function, kBackgroundDisplay, QStringLiteral("Background Display"));

    QMenu *schedule = popup("Schedule");
    m_onlineSchedule = schedule->addMenu(QStringLiteral("Online Schedule"));
    connect(m_onlineSchedule, &QMenu::aboutToShow, this, &MainMenu::UpdateItemStates);
    AddItem(m_onlineSchedule, kCustomSchedule, QStringLiteral("Custom Schedule"));
    AddItem(m_onlineSchedule, kRunSchedule, QStringLiteral("Run Schedule"));

    QMenu *connection = popup("Connection");
    AddItem(connection, kNetwork, QStringLiteral("Network"));
    AddItem(connection, kComConnection, QStringLiteral("COM Connection"));

    QMenu *language = popup("Language");
    AddItem(language, kLanguageChinese, QStringLiteral("中文/Chinese"));
    AddItem(language, kLanguageEnglish, QStringLiteral("English/英文"));
    AddItem(language, kLanguageRussian, kRussianItem);

    QMenu *help = popup("Help");
    AddItem(help, kAbout, QStringLiteral("About"));

    for (QMenu *sub : {m_loadPresets, m_savePresets})
        connect(sub, &QMenu::aboutToShow, this, &MainMenu::UpdateItemStates);
    UpdateItemStates();
    if (window)
        new BarKeyWatch(window, m_bar);
}

QAction *MainMenu::AddItem(QMenu *menu, int id, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setData(id);
    action->setEnabled(false); // until its command is connected
    connect(action, &QAction::triggered, this, [this, id, action] {
        // A preset item's mark says what the processor holds; a click must not flip it.
        if (id >= kLoadPresetFirst && id < kSavePresetFirst + kPresetCount)
            action->setChecked(!action->isChecked());
        Trigger(id);
    });
    m_items[id] = action;
    return action;
}

QAction *MainMenu::Item(int id) const
{
    auto it = m_items.find(id);
    return it != m_items.end() ? it->second : nullptr;
}

QMenu *MainMenu::Popup(int index) const
{
    return index >= 0 && std::size_t(index) < m_popups.size() ? m_popups[std::size_t(index)] : nullptr;
}

bool MainMenu::NeedsLogin(int id)
{
    if (id >= kLoadPresetFirst && id < kSavePresetFirst + kPresetCount)
        return true; // loading or saving a preset changes the processor
    switch (id) {
    case kResetToDefault:
    case kNetworkDisplayBoard:
    case kPresetCfg:
    case kFirmwareUpdate:
    case kBackgroundSelection:
    case kBackgroundSetting:
    case kCustomSchedule:
    case kRunSchedule:
    case kNetwork:
    case kComConnection:
    // Device-editing windows and commands that change the processor.
    case kCaptionSetting:
    case kMatrixSetting:
    case kOutputManagement:
    case kOpenProject:
    case kDownloadData:
        return true;
    default:
        return false; // "Login" is the login itself
    }
}

void MainMenu::Connect(int id, std::function<void()> handler)
{
    m_handlers[id] = std::move(handler);
    UpdateItemStates();
}

void MainMenu::Trigger(int id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return;
    if (QAction *action = Item(id); action && !action->isEnabled())
        return;
    if (NeedsLogin(id) && m_ensureLogin && !m_ensureLogin())
        return;
    const std::function<void()> handler = it->second; // the handler may reconnect items
    handler();
}

void MainMenu::UpdateItemStates()
{
    const bool promptOff = m_promptOff && m_promptOff();
    for (auto &[id, action] : m_items) {
        bool enabled = IsConnected(id);
        if (id == kLogin)
            enabled = enabled && !promptOff;
        else if (id == kChangePassword || id == kLogout)
            enabled = enabled && promptOff;
        else if (id == kMatrixSetting)
            enabled = enabled && m_matrixPresent;
        else if (id == kBackgroundDisplay)
            enabled = false;
        action->setEnabled(enabled);
    }
    Item(kNetworkDisplayBoard)->setChecked(m_boardPreview);
}

int MainMenu::BarHeight() const
{
    if (m_barHeight < 0)
        m_barHeight = m_bar->sizeHint().height();
    return m_barHeight;
}

void MainMenu::ApplyMenuLanguage(const std::function<QString(int index)> &presetName)
{
    // A shown bar measures all its titles again at each title set; hidden
    // while they change, it measures them once, when laid out again.
    const bool shown = m_bar->isVisible();
    if (shown)
        m_bar->hide();
    m_barHeight = -1;
    m_popups[0]->setTitle(KeyText("IDS_FILE"));
    const ItemText file[] = {{kLogin, "", "IDS_FILE_LOGIN"},        {kChangePassword, "", "IDS_FILE_CHANGEPW"},
                             {kLogout, "", "IDS_FILE_LOGOUT"},      {kNewProject, "", "IDS_FILE_NEW"},
                             {kOpenProject, "", "IDS_FILE_OPEN"},   {kSaveProject, "", "IDS_FILE_SAVE"},
                             {kExit, "", "IDS_FILE_EXIT"}};
    for (const ItemText &t : file)
        Item(t.id)->setText(KeyText(t.key));
    m_loadPresets->setTitle(KeyText("IDS_FILE_LOADPRESET"));
    m_savePresets->setTitle(KeyText("IDS_FILE_SAVEPRESET"));
    for (int i = 0; i < kPresetCount; ++i) {
        const QString name = presetName ? presetName(i) : QString();
        Item(kLoadPresetFirst + i)->setText(name);
        Item(kSavePresetFirst + i)->setText(name);
    }
    m_popups[1]->setTitle(KeyText("IDS_CONFIG"));
    const ItemText config[] = {{kUploadData, "", "IDS_CONFIG_UPLOAD"},
                               {kDownloadData, "", "IDS_CONFIG_DOWNLOAD"},
                               {kResetToDefault, "", "IDS_CONFIG_RESET"},
                               {kNetworkDisplayBoard, "", "IDS_CONFIG_NETWORKDSP"},
                               {kPresetCfg, "", "IDS_CONFIG_PRESETCFG"},
                               {kFirmwareUpdate, "", "IDS_CONFIG_FIRMWAREUPDATE"},
                               {kCaptionSetting, "", "ID_CONFIGURATION_CAPTIONSETTING"},
                               {kMatrixSetting, "", "IDS_CONFIG_MATRIXSETTING"},
                               {kOutputManagement, "", "IDS_CONFIGURATION_OUTPUTMANAGEMENT"}};
    for (const ItemText &t : config)
        Item(t.id)->setText(KeyText(t.key));
    m_popups[2]->setTitle(KeyText("IDS_FUNCTION"));
    Item(kBackgroundSelection)->setText(KeyText("IDS_FUNCTION_BK"));
    Item(kBackgroundSetting)->setText(KeyText("IDS_FUNCTION_BKSETTING"));
    Item(kBackgroundDisplay)->setText(KeyText("IDS_FUNCTION_BACKGROUNDDISPLAY"));
    m_popups[3]->setTitle(KeyText("IDS_SCHEDULE"));
    m_onlineSchedule->setTitle(KeyText("IDS_SCHEDULE_ONLINE"));
    Item(kCustomSchedule)->setText(KeyText("IDS_SCHEONLINE_CUSTOM"));
    Item(kRunSchedule)->setText(KeyText("IDS_SCHEONLINE_RUN"));
    m_popups[4]->setTitle(KeyText("IDS_CONNECT"));
    Item(kNetwork)->setText(KeyText("IDS_CONNECT_NETWORK"));
    Item(kComConnection)->setText(KeyText("IDS_CONNECT_COM"));
    m_popups[5]->setTitle(KeyText("IDS_LANGUAGE"));
    Item(kLanguageChinese)->setText(KeyText("IDS_LANGUAGE_CHINESE"));
    Item(kLanguageEnglish)->setText(KeyText("IDS_LANGUAGE_ENGLISH"));
    m_popups[6]->setTitle(KeyText("IDS_HELP"));
    Item(kAbout)->setText(KeyText("IDS_HELP_ABOUT"));
    if (shown)
        m_bar->show();
    // Relabelling greys "Matrix Setting" until the processor reports a matrix again.
    m_matrixPresent = false;
    UpdateItemStates();
}

void MainMenu::EnableMatrixSetting(bool enable)
{
    m_matrixPresent = enable;
    UpdateItemStates();
}

void MainMenu::SetPresetMarks(std::uint16_t mask)
{
    for (int i = 0; i < kPresetCount; ++i) {
        const bool on = (mask >> i) & 1;
        Item(kLoadPresetFirst + i)->setChecked(on);
        Item(kSavePresetFirst + i)->setChecked(on);
    }
}

} // namespace slate
