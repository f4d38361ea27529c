/*
 * Handles the replies that change the main menu or the main window, and runs a background load
 * from start to end. LoadBackground sends the load command, sets m_bLoadingBackground, restarts
 * the host's load timer and shows the busy display. The load reply, the timeout or a lost link
 * then ends that wait. While the flag is set, the load reply tells the operator the result, and
 * OnLinkLost only cleans up when it is set. Most reply handlers also re-arm the host's watchdog.
 */
#include "shell/menu/MenuHandlers.h"

#include "device/protocol/CommandIds.h"
#include "shell/BusyDisplay.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/ReplyHandlerHost.h"
#include "shell/menu/MainMenu.h"

namespace slate {

namespace {
// Only this byte value in the presence reply enables "Matrix Setting"; any other value returns at
// once and leaves the menu as it is.
constexpr std::uint8_t kMatrixReported = 4;
} // namespace

MenuHandlers::MenuHandlers(ReplyHandlerHost &host, MainMenu &menu, QWidget *owner, Hooks hooks)
    : m_host(host), m_menu(menu), m_owner(owner), m_hooks(std::move(hooks))
{
}

void MenuHandlers::OnReplyPreset(const PresetReply &reply)
{
    // Bit i of the mask marks preset i + 1; a mask of 0x0005, for example, checks presets 1 and 3
    // in both preset submenus.
    m_menu.SetPresetMarks(reply.mask);
    m_host.ReArmWatchdog();
}

void MenuHandlers::OnReplyMatrix(const MatrixTextReply &reply)
{
    m_host.ReArmWatchdog();
    if (m_hooks.matrixText)
        m_hooks.matrixText(reply.text);
}

void MenuHandlers::OnReplyMatrixPresent(const ByteReply &reply)
{
    if (reply.value != kMatrixReported)
        return;
    m_menu.EnableMatrixSetting(true);
    if (m_hooks.matrixPresent)
        m_hooks.matrixPresent();
}

void MenuHandlers::OnReplyLoadBackground(const LoadBackgroundReply &reply)
{
    // The timer and the busy display end for every load reply, even one this program never asked
    // for.
    m_host.KillTimer(ReplyHandlerHost::kTimerBackgroundLoad);
    m_host.Busy().End(BusyWait::BackgroundLoad);
    if (m_bLoadingBackground) {
        // Only a load this program asked for is reported.
        const QString text = reply.value == 0
                                 ? ByLanguage("Load Background OK", "加载背景成功", "Фон загружен")
                                 : ByLanguage("Load Background Failed", "加载背景失败", "Фон не загружен");
        ShowMessage(m_owner, text, MainWindowTexts::Tips());
    }
    if (m_hooks.backgroundLoaded)
        m_hooks.backgroundLoaded();
    m_bLoadingBackground = 0;
    m_host.ReArmWatchdog();
}

bool MenuHandlers::ResetToDefault(bool connected)
{
    if (!connected) {
        ShowMessage(m_owner, MainWindowTexts::NotConnected(), MainWindowTexts::Tips());
        return false;
    }
    if (ShowMessage(m_owner, MainWindowTexts::ResetToDefault(), MainWindowTexts::ResetToDefaultCaption(),
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    // The command goes out first, then the pictures' link closes, then the model is reset with
    // true so the preview boards are released.
    m_host.SendCommand(CMD_RESET_TO_DEFAULT, {});
    if (m_hooks.closePictureLink)
        m_hooks.closePictureLink();
    if (m_hooks.resetModel)
        m_hooks.resetModel(true);
    return true;
}

void MenuHandlers::OnBackgroundLoadTimedOut()
{
    // The flag is left set, so a reply that still arrives later reports its result.
    m_host.Busy().End(BusyWait::BackgroundLoad);
    if (m_hooks.backgroundLoaded)
        m_hooks.backgroundLoaded();
    ShowMessage(m_owner, MainWindowTexts::BackgroundTimeout(), MainWindowTexts::Tips());
}

bool MenuHandlers::OnLinkLost()
{
    // With no load pending, the timer and the busy display are left alone.
    if (!m_bLoadingBackground)
        return false;
    m_bLoadingBackground = 0;
    m_host.KillTimer(ReplyHandlerHost::kTimerBackgroundLoad);
    m_host.Busy().End(BusyWait::BackgroundLoad);
    if (m_hooks.backgroundLoaded)
        m_hooks.backgroundLoaded();
    return true;
}

bool MenuHandlers::LoadBackground(bool connected)
{
    if (!connected) {
        ShowMessage(m_owner, MainWindowTexts::NotConnected(), MainWindowTexts::Tips());
        return false;
    }
    m_host.SendCommand(CMD_LOAD_BACKGROUND, {0xFF});
    m_bLoadingBackground = 1;
    // Killing before setting restarts the wait from now, even when a load was already pending.
    m_host.KillTimer(ReplyHandlerHost::kTimerBackgroundLoad);
    m_host.SetTimer(ReplyHandlerHost::kTimerBackgroundLoad, -1);
    m_host.Busy().Show(BusyWait::BackgroundLoad, ByLanguage("Loading Background...", "加载背景...", "Загрузка фона..."));
    return true;
}

} // namespace slate
