/*
 * Builds the main window's menu bar: seven titles from kTitles, whose popups are filled only when
 * first shown or when an item in them is asked for. kEntries lists every fixed item and submenu in
 * popup order, while the two preset submenus get kPresetCount numbered items each. Each QAction
 * carries its command id in its data and is kept in m_items; Connect attaches a command and
 * enables the item, with ItemEnabled adding the login, matrix and background rules. Trigger checks
 * the enabled state and, for commands that change the processor, the login rule before calling the
 * handler. ApplyMenuLanguage switches all texts to language-file keys, at once for built popups
 * and for the rest when they are built.
 */
#include "shell/menu/MainMenu.h"

#include "controls/DarkStyleSheets.h"
#include "controls/SkinColors.h"
#include "device/files/LanguageFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace slate {

namespace {

// The Russian item keeps its resource text byte for byte (a Latin P first).
const QString kRussianItem = QStringLiteral("P\u0443\u0441\u0441\u043a\u0438\u0439/\u4fc4\u8bed");

// Looks a text up in the language file by its key name, such as "IDS_FILE_EXIT".
QString KeyText(const char *key)
{
    return LoadLangString(QString::fromLatin1(key));
}

// An item or a submenu of a popup, in the popup's order: the built-in text
// and the language file's key. A submenu entry names the part it opens.
struct Entry {
    int part;
    int id; // 0 for a submenu
    const char *text;
    const char *key;
    // The part a submenu entry opens; -1 for an ordinary item.
    int submenu = -1;
    // Only Network Display Board sets this; its mark follows m_boardPreview.
    bool checkable = false;
};

// Popups get their items in this order; an id of 0 marks a submenu entry, which every lookup by id
// skips. The Russian row has no text or key: ItemText returns kRussianItem for it, and RelabelPart
// leaves it alone.
const Entry kEntries[] = {
    {MainMenu::kFilePart, MainMenu::kLogin, "Login", "IDS_FILE_LOGIN"},
    {MainMenu::kFilePart, MainMenu::kChangePassword, "Change Password", "IDS_FILE_CHANGEPW"},
    {MainMenu::kFilePart, MainMenu::kLogout, "Logout", "IDS_FILE_LOGOUT"},
    {MainMenu::kFilePart, MainMenu::kNewProject, "New Project", "IDS_FILE_NEW"},
    {MainMenu::kFilePart, MainMenu::kOpenProject, "Open Project", "IDS_FILE_OPEN"},
    {MainMenu::kFilePart, MainMenu::kSaveProject, "Save Project", "IDS_FILE_SAVE"},
    {MainMenu::kFilePart, 0, "Load Preset Saved In Destination ", "IDS_FILE_LOADPRESET", MainMenu::kLoadPresetsPart},
    {MainMenu::kFilePart, 0, "Save Preset To Destination", "IDS_FILE_SAVEPRESET", MainMenu::kSavePresetsPart},
    {MainMenu::kFilePart, MainMenu::kExit, "Exit", "IDS_FILE_EXIT"},
    {MainMenu::kConfigPart, MainMenu::kUploadData, "Upload Data", "IDS_CONFIG_UPLOAD"},
    {MainMenu::kConfigPart, MainMenu::kDownloadData, "Download Data", "IDS_CONFIG_DOWNLOAD"},
    {MainMenu::kConfigPart, MainMenu::kResetToDefault, "Reset To Default", "IDS_CONFIG_RESET"},
    {MainMenu::kConfigPart, MainMenu::kNetworkDisplayBoard, "Network Display Board", "IDS_CONFIG_NETWORKDSP", -1, true},
    {MainMenu::kConfigPart, MainMenu::kPresetCfg, "Preset Cfg", "IDS_CONFIG_PRESETCFG"},
    {MainMenu::kConfigPart, MainMenu::kFirmwareUpdate, "Firmware update", "IDS_CONFIG_FIRMWAREUPDATE"},
    {MainMenu::kConfigPart, MainMenu::kCaptionSetting, "Caption Setting", "ID_CONFIGURATION_CAPTIONSETTING"},
    {MainMenu::kConfigPart, MainMenu::kMatrixSetting, "Matrix Setting", "IDS_CONFIG_MATRIXSETTING"},
    {MainMenu::kConfigPart, MainMenu::kOutputManagement, "Output Management", "IDS_CONFIGURATION_OUTPUTMANAGEMENT"},
    {MainMenu::kFunctionPart, MainMenu::kBackgroundSelection, "Background Selection", "IDS_FUNCTION_BK"},
    {MainMenu::kFunctionPart, MainMenu::kBackgroundSetting, "Background Setting", "IDS_FUNCTION_BKSETTING"},
    {MainMenu::kFunctionPart, MainMenu::kBackgroundDisplay, "Background Display", "IDS_FUNCTION_BACKGROUNDDISPLAY"},
    {MainMenu::kSchedulePart, 0, "Online Schedule", "IDS_SCHEDULE_ONLINE", MainMenu::kOnlineSchedulePart},
    {MainMenu::kOnlineSchedulePart, MainMenu::kCustomSchedule, "Custom Schedule", "IDS_SCHEONLINE_CUSTOM"},
    {MainMenu::kOnlineSchedulePart, MainMenu::kRunSchedule, "Run Schedule", "IDS_SCHEONLINE_RUN"},
    {MainMenu::kConnectionPart, MainMenu::kNetwork, "Network", "IDS_CONNECT_NETWORK"},
    {MainMenu::kConnectionPart, MainMenu::kComConnection, "COM Connection", "IDS_CONNECT_COM"},
    {MainMenu::kLanguagePart, MainMenu::kLanguageChinese, "中文/Chinese", "IDS_LANGUAGE_CHINESE"},
    {MainMenu::kLanguagePart, MainMenu::kLanguageEnglish, "English/英文", "IDS_LANGUAGE_ENGLISH"},
    {MainMenu::kLanguagePart, MainMenu::kLanguageRussian, nullptr, nullptr}, // kRussianItem, never relabelled
    {MainMenu::kHelpPart, MainMenu::kAbout, "About", "IDS_HELP_ABOUT"},
};

// The bar's titles, File .. Help.
const Entry kTitles[] = {
    {MainMenu::kFilePart, 0, "File", "IDS_FILE"},           {MainMenu::kConfigPart, 0, "Configuration", "IDS_CONFIG"},
    {MainMenu::kFunctionPart, 0, "Function", "IDS_FUNCTION"}, {MainMenu::kSchedulePart, 0, "Schedule", "IDS_SCHEDULE"},
    {MainMenu::kConnectionPart, 0, "Connection", "IDS_CONNECT"}, {MainMenu::kLanguagePart, 0, "Language", "IDS_LANGUAGE"},
    {MainMenu::kHelpPart, 0, "Help", "IDS_HELP"},
};

// Every id from the first load item to the last save item counts, which covers both preset
// submenus.
bool IsPresetItem(int id)
{
    return id >= MainMenu::kLoadPresetFirst && id < MainMenu::kSavePresetFirst + MainMenu::kPresetCount;
}

// The popup that holds an item; -1 for no item of the menu.
int PartHolding(int id)
{
    // Preset ids are matched by range before the table, since they have no kEntries row.
    if (id >= MainMenu::kLoadPresetFirst && id < MainMenu::kLoadPresetFirst + MainMenu::kPresetCount)
        return MainMenu::kLoadPresetsPart;
    if (id >= MainMenu::kSavePresetFirst && id < MainMenu::kSavePresetFirst + MainMenu::kPresetCount)
        return MainMenu::kSavePresetsPart;
    for (const Entry &e : kEntries)
        if (e.id == id && e.id != 0)
            return e.part;
    return -1;
}

// The popup a submenu sits in.
int ParentPart(int part)
{
    // A top-level part has no entry opening it and gives -1, which BuildPart ignores.
    for (const Entry &e : kEntries)
        if (e.submenu == part)
            return e.part;
    return -1;
}

const Entry *EntryOf(int id)
{
    for (const Entry &e : kEntries)
        if (e.id == id && e.id != 0)
            return &e;
    return nullptr;
}

// The menu bar watches its window for the Alt key; under its style sheet each
// look at an event asks the style, and most of what an idle window gets is
// repaint requests. This passes it only the events its watch is about.
class BarKeyWatch : public QObject {
public:
    BarKeyWatch(QWidget *window, QMenuBar *bar) : QObject(bar), m_bar(bar)
    {
        // The watch is a child of the bar and is deleted with it; it takes the bar's place as the
        // window's filter.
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
            // QMenuBar's override is protected; calling through a QObject pointer reaches it by
            // virtual dispatch, and passing on its answer keeps Alt and shortcut handling as if
            // the bar watched the window itself.
            return static_cast<QObject *>(m_bar)->eventFilter(watched, event);
        default:
            // Every other event goes on to the window untouched.
            return false;
        }
    }

private:
    QMenuBar *m_bar;
};

// The skinned bar belongs in the window: a desktop's global menu would take
// it out, and asking the session bus for one delays the first paint.
QMenuBar *InWindowMenuBar(QWidget *window)
{
    // The attribute applies to the whole application and is set before the bar is made, so no menu
    // bar made later goes native either.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    return new QMenuBar(window);
}

} // namespace

MainMenu::MainMenu(QWidget *window, LoginRule ensureLogin, std::function<bool()> passwordPromptOff)
    : QObject(window), m_window(window), m_bar(InWindowMenuBar(window)), m_ensureLogin(std::move(ensureLogin)),
      m_promptOff(std::move(passwordPromptOff))
{
    // The dark scheme of the windows.
    m_bar->setStyleSheet(QStringLiteral("QMenuBar { background: %1; color: %2; }"
                                        "QMenuBar::item:selected { background: %3; }")
                             .arg(ColorFromRef(skin::kFace).name(), ColorFromRef(skin::kText).name(),
                                  ColorFromRef(skin::kBackground).name())
                         + DarkMenuStyleSheet());
    // Titles start with their built-in text; only top-level parts get an m_menus entry here, while
    // submenus get theirs when their parent popup is built.
    for (const Entry &title : kTitles) {
        QMenu *menu = m_bar->addMenu(QString::fromLatin1(title.text));
        m_popups.push_back(menu);
        m_menus[title.part] = menu;
        // Each popup is filled just before it first opens, and its item states are refreshed on
        // every opening.
        connect(menu, &QMenu::aboutToShow, this, [this, part = title.part] {
            BuildPart(part);
            UpdateItemStates();
        });
    }
    if (window)
        new BarKeyWatch(window, m_bar);
}

void MainMenu::BuildPart(int part)
{
    // Out-of-range parts, including -1 from ParentPart, and parts already built return at once.
    if (part < 0 || part >= kPartCount || m_built[part])
        return;
    // A submenu's QMenu exists only after its parent is built, so the parent goes first; m_built
    // is set before filling, so no part is filled twice.
    if (!m_menus[part])
        BuildPart(ParentPart(part)); // makes the submenu
    m_built[part] = true;
    QMenu *menu = m_menus[part];
    // Marks come from m_presetMarks bit by bit: with marks 0b101, the items at indexes 0 and 2
    // ("Preset1" and "Preset3") start checked.
    if (part == kLoadPresetsPart || part == kSavePresetsPart) {
        const int first = part == kLoadPresetsPart ? kLoadPresetFirst : kSavePresetFirst;
        for (int i = 0; i < kPresetCount; ++i) {
            QAction *item = AddItem(menu, first + i, PresetText(i));
            item->setCheckable(true);
            item->setChecked((m_presetMarks >> i) & 1);
        }
    } else {
        for (const Entry &e : kEntries) {
            if (e.part != part)
                continue;
            if (e.submenu >= 0) {
                // Before ApplyMenuLanguage the built-in text is used; after it, the language key.
                QMenu *sub = menu->addMenu(m_relabelled ? KeyText(e.key) : QString::fromUtf8(e.text));
                m_menus[e.submenu] = sub;
                connect(sub, &QMenu::aboutToShow, this, [this, p = e.submenu] {
                    BuildPart(p);
                    UpdateItemStates();
                });
                continue;
            }
            QAction *item = AddItem(menu, e.id, ItemText(e.id));
            item->setCheckable(e.checkable);
        }
    }
    const bool promptOff = m_promptOff && m_promptOff();
    // Submenu actions carry no id (data 0) and keep their default enabled state.
    for (QAction *item : menu->actions())
        if (const int id = item->data().toInt(); id != 0)
            item->setEnabled(ItemEnabled(id, promptOff));
    // operator[] is reached only when the key exists, so the count check keeps it from adding an
    // empty entry.
    if (QAction *board = m_items.count(kNetworkDisplayBoard) ? m_items[kNetworkDisplayBoard] : nullptr)
        board->setChecked(m_boardPreview);
}

QString MainMenu::ItemText(int id) const
{
    if (id == kLanguageRussian)
        return kRussianItem;
    const Entry *e = EntryOf(id);
    if (!e)
        return {};
    return m_relabelled ? KeyText(e->key) : QString::fromUtf8(e->text);
}

QString MainMenu::PresetText(int index) const
{
    // A name set by RenamePreset wins; otherwise "Preset1", "Preset2" and so on before any
    // language switch, and after it the callback's name, or an empty text without a callback.
    if (const auto it = m_presetRenamed.find(index); it != m_presetRenamed.end())
        return it->second;
    if (!m_relabelled)
        return QStringLiteral("Preset%1").arg(index + 1);
    return m_presetName ? m_presetName(index) : QString();
}

QAction *MainMenu::AddItem(QMenu *menu, int id, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setData(id);
    action->setEnabled(false); // until its command is connected
    // A checkable item's mark has already been flipped by Qt when triggered fires, so flipping it
    // back leaves the mark as SetPresetMarks set it.
    connect(action, &QAction::triggered, this, [this, id, action] {
        // A preset item's mark says what the processor holds; a click must not flip it.
        if (IsPresetItem(id))
            action->setChecked(!action->isChecked());
        Trigger(id);
    });
    // An id added twice keeps only its later action here.
    m_items[id] = action;
    return action;
}

QAction *MainMenu::Item(int id)
{
    if (auto it = m_items.find(id); it != m_items.end())
        return it->second;
    // An item not built yet is built with its whole popup, so callers reach any item before the
    // menu is opened; unknown ids give nullptr.
    const int part = PartHolding(id);
    if (part < 0)
        return nullptr;
    BuildPart(part);
    auto it = m_items.find(id);
    return it != m_items.end() ? it->second : nullptr;
}

QMenu *MainMenu::Popup(int index) const
{
    // index counts bar titles in kTitles order.
    return index >= 0 && std::size_t(index) < m_popups.size() ? m_popups[std::size_t(index)] : nullptr;
}

bool MainMenu::PopupBuilt(int index) const
{
    // Here index is a part number, checked against kPartCount.
    return index >= 0 && index < kPartCount && m_built[index];
}

bool MainMenu::NeedsLogin(int id)
{
    if (IsPresetItem(id))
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
    if (auto it = m_items.find(id); it != m_items.end()) {
        // Only the three login items depend on promptOff in ItemEnabled, so the callback is asked
        // only for them; an item not built yet takes its state when built.
        const bool promptOff = (id == kLogin || id == kChangePassword || id == kLogout) && m_promptOff && m_promptOff();
        it->second->setEnabled(ItemEnabled(id, promptOff));
    }
}

void MainMenu::Trigger(int id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return;
    // An item not made yet has the state it would be made with.
    const auto made = m_items.find(id);
    const bool enabled = made != m_items.end() ? made->second->isEnabled()
                                                : ItemEnabled(id, m_promptOff && m_promptOff());
    if (!enabled)
        return;
    // A refused login drops the command without a message.
    if (NeedsLogin(id) && m_ensureLogin && !m_ensureLogin())
        return;
    // The copy keeps the running function alive even if Connect replaces its map entry during the
    // call.
    const std::function<void()> handler = it->second; // the handler may reconnect items
    handler();
}

bool MainMenu::ItemEnabled(int id, bool promptOff) const
{
    // An item without a connected command is always disabled. On top of that, Login needs
    // passwordPromptOff to return false, Change Password and Logout need it true, Matrix Setting
    // needs the matrix, and Background Display stays disabled.
    bool enabled = IsConnected(id);
    if (id == kLogin)
        enabled = enabled && !promptOff;
    else if (id == kChangePassword || id == kLogout)
        enabled = enabled && promptOff;
    else if (id == kMatrixSetting)
        enabled = enabled && m_matrixPresent;
    else if (id == kBackgroundDisplay)
        enabled = false;
    return enabled;
}

void MainMenu::UpdateItemStates()
{
    // Before any popup is built there is nothing to update.
    if (m_items.empty())
        return;
    const bool promptOff = m_promptOff && m_promptOff();
    for (auto &[id, action] : m_items)
        action->setEnabled(ItemEnabled(id, promptOff));
    if (QAction *board = m_items.count(kNetworkDisplayBoard) ? m_items[kNetworkDisplayBoard] : nullptr)
        board->setChecked(m_boardPreview);
}

int MainMenu::BarHeight() const
{
    // Never lower than before: a switch back to a shorter script would move
    // the work area and repaint every panel over it on each switch.
    if (!m_barMeasured) {
        // m_barHeight only grows: a bar measured at 24 and later at 22 pixels keeps reporting 24.
        // The value is cached until ApplyMenuLanguage clears m_barMeasured.
        m_barHeight = std::max(m_barHeight, m_bar->sizeHint().height());
        m_barMeasured = true;
    }
    return m_barHeight;
}

void MainMenu::ApplyMenuLanguage(const std::function<QString(int index)> &presetName)
{
    // A shown bar measures all its titles again at each title set; hidden
    // while they change, it measures them once, when laid out again.
    const bool shown = m_bar->isVisible();
    if (shown)
        m_bar->hide();
    m_barMeasured = false;
    // From here on every text comes from the language file, popups built later included.
    m_relabelled = true;
    m_presetName = presetName;
    // Renamed presets are forgotten, so the language's names replace them.
    m_presetRenamed.clear();
    for (const Entry &title : kTitles)
        m_menus[title.part]->setTitle(KeyText(title.key));
    // Popups not made yet take the texts when they are.
    for (int part = 0; part < kPartCount; ++part)
        if (m_built[part])
            RelabelPart(part);
    if (shown)
        m_bar->show();
    // Texts only: what is enabled stays as it was ("Matrix Setting" too).
    UpdateItemStates();
}

void MainMenu::RelabelPart(int part)
{
    for (QAction *item : m_menus[part]->actions()) {
        // A submenu's key is found by matching its QMenu against the parts the kEntries submenu
        // rows open.
        if (QMenu *sub = item->menu()) {
            for (const Entry &e : kEntries)
                if (e.submenu >= 0 && m_menus[e.submenu] == sub)
                    sub->setTitle(KeyText(e.key));
            continue;
        }
        const int id = item->data().toInt();
        // The preset index is the id less its list's first id: kSavePresetFirst + 3 gives index 3.
        if (IsPresetItem(id))
            item->setText(PresetText(id - (id < kSavePresetFirst ? kLoadPresetFirst : kSavePresetFirst)));
        else if (id != kLanguageRussian)
            item->setText(ItemText(id));
    }
}

void MainMenu::EnableMatrixSetting(bool enable)
{
    m_matrixPresent = enable;
    // Only built items change now; the rest take the rule when built.
    UpdateItemStates();
}

void MainMenu::SetPresetMarks(std::uint16_t mask)
{
    // Stored so popups built later start with the same marks; items already built in both lists
    // follow bit i.
    m_presetMarks = mask;
    for (int i = 0; i < kPresetCount; ++i) {
        const bool on = (mask >> i) & 1;
        for (int first : {kLoadPresetFirst, kSavePresetFirst})
            if (auto it = m_items.find(first + i); it != m_items.end())
                it->second->setChecked(on);
    }
}

void MainMenu::MarkPreset(int index)
{
    if (index < 0 || index >= kPresetCount)
        return;
    // Marks only add: index 2 on marks 0b001 gives 0b101.
    SetPresetMarks(std::uint16_t(m_presetMarks | (1u << index)));
}

void MainMenu::RenamePreset(int index, const QString &name)
{
    if (index < 0 || index >= kPresetCount)
        return;
    // Kept until the next ApplyMenuLanguage, so a preset popup built later shows the name too.
    m_presetRenamed[index] = name;
    for (int first : {kLoadPresetFirst, kSavePresetFirst})
        if (auto it = m_items.find(first + index); it != m_items.end())
            it->second->setText(name);
}

} // namespace slate
