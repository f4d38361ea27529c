/*
 * Wraps the user store with hooks for the prompt, window enabling, cursor reading and idle timer.
 * Ensure logs in unless the prompt is switched off, and Logout clears the store's switch, disables
 * the windows and stops the timer. OnIdleTick logs out and asks again when the cursor has not
 * moved since the last sample.
 */
#include "shell/LoginSession.h"

#include "device/files/UserStore.h"

namespace slate {

LoginSession::LoginSession(IUser_UseIniFile &users, Hooks hooks) : m_users(users), m_hooks(std::move(hooks)) {}

bool LoginSession::Ensure()
{
    if (IsPasswordPromptOff(&m_users))
        return true;
    // A set override replaces the hook's prompt.
    const auto &prompt = m_override ? m_override : m_hooks.prompt;
    // A missing or refused prompt leaves the session unaccepted.
    if (!prompt || !prompt())
        return false;
    m_accepted = true;
    if (m_hooks.enableWindows)
        m_hooks.enableWindows(true);
    // Sampled at login, so the first idle tick compares against this point.
    if (m_hooks.cursor)
        m_idleCursor = m_hooks.cursor();
    // No idle logout when the operator chose to type no password.
    if (m_hooks.idleTimer)
        m_hooks.idleTimer(!m_users.promptOff);
    return true;
}

void LoginSession::Logout()
{
    if (m_hooks.closePanels)
        m_hooks.closePanels();
    // Failing to clear the stored switch still logs out this session.
    (void)m_users.SetNoPasswordPrompt(0);
    m_users.loggedIn = false;
    m_accepted = false;
    if (m_hooks.enableWindows)
        m_hooks.enableWindows(false);
    if (m_hooks.idleTimer)
        m_hooks.idleTimer(false);
    if (m_hooks.loggedOut)
        m_hooks.loggedOut();
}

bool LoginSession::LoggedIn() const
{
    // True without acceptance while the prompt is off.
    return m_accepted || IsPasswordPromptOff(&m_users);
}

void LoginSession::OnIdleTick()
{
    // Without a cursor hook every sample is the same null point, so ticks log out from the second
    // one on at the latest.
    const QPoint cursor = m_hooks.cursor ? m_hooks.cursor() : QPoint();
    if (cursor == m_idleCursor) {
        Logout();
        Ensure();
    } else {
        m_idleCursor = cursor;
    }
}

} // namespace slate
