#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace slate {

class AppServices;
class MainWindowDialogs;
class MainWindowTimers;
class MainWindowWorkArea;
class StatusArea;

// The main window's orderly end: the login and the operator's question, then
// threads joined, timers stopped, the link's receiving closed, the settings
// (with a download the processor holds in part) and the project saved. The services end after it, by their owner.
class MainWindowClose {
public:
    struct Hooks {
        std::function<bool()> ensureLogin;
        // A save of path, done before it returns.
        std::function<void(const QString &path)> saveProject;
        // The processor holds part of a download: kept for the next start.
        std::function<bool()> downloadLeftInPart;
    };

    MainWindowClose(QWidget &window, AppServices &services, MainWindowTimers &timers, Hooks hooks);

    // The parts the end stops, once the window's start-up has made them.
    void Attach(MainWindowDialogs *dialogs, MainWindowWorkArea *workArea, StatusArea *status);

    // False when the operator kept the window open.
    bool Ask();
    // The same end without the login or the question (the session ends).
    // Nobody is there to answer: whatever it would ask takes the answer that
    // keeps files as they are, and whatever it would tell goes to the log.
    void EndWithoutAsking();
    bool IsShutDown() const { return m_shutDown; }
    // The end came without the operator (EndWithoutAsking).
    bool IsUnattended() const { return m_unattended; }

private:
    void ShutDown();

    QWidget &m_window;
    AppServices &m_services;
    MainWindowTimers &m_timers;
    Hooks m_hooks;
    MainWindowDialogs *m_dialogs = nullptr;
    MainWindowWorkArea *m_workArea = nullptr;
    StatusArea *m_status = nullptr;
    bool m_shutDown = false;
    bool m_unattended = false;
};

} // namespace slate
