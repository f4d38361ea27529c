#pragma once

#include <QPoint>

#include <functional>

namespace slate {

class IUser_UseIniFile;

// The operator's login: asked for when the store needs a password, and
// given up after a while with the mouse cursor unmoved (the idle timer).
class LoginSession {
public:
    struct Hooks {
        // The login dialog; true when the operator logged in.
        std::function<bool()> prompt;
        // The work area and the navigation bar take input or not.
        std::function<void(bool enabled)> enableWindows;
        // The navigation bar's panels close at a logout.
        std::function<void()> closePanels;
        // The idle timer armed (true) or stopped.
        std::function<void(bool armed)> idleTimer;
        std::function<QPoint()> cursor;
        // After a logout: windows that change the processor close.
        std::function<void()> loggedOut;
    };

    LoginSession(IUser_UseIniFile &users, Hooks hooks);

    // True when no login is needed or the operator logged in now.
    bool Ensure();
    void Logout();
    // No login needed, or a login succeeded and no logout came since.
    bool LoggedIn() const;
    // The idle timer fired: logs out and asks again when the cursor has not moved.
    void OnIdleTick();
    // Replaces the dialog (tests); an empty prompt brings the dialog back.
    void SetPrompt(std::function<bool()> prompt) { m_override = std::move(prompt); }

private:
    IUser_UseIniFile &m_users;
    Hooks m_hooks;
    std::function<bool()> m_override;
    QPoint m_idleCursor;
    bool m_accepted = false;
};

} // namespace slate
