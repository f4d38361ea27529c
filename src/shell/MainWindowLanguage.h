#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace slate {

class JobQueue;
class MainMenu;
class MainWindowBand;
class MainWindowDialogs;
class MainWindowWorkArea;

// The main window's language: the switch (the choice saved on the job
// queue), the relabelling of the window and of what it owns in its fixed
// order, and the windows built later that join it.
class MainWindowLanguage {
public:
    struct Hooks {
        std::function<void()> relabelWindow; // the window's own controls
        std::function<void()> layout;        // the window laid out once, after the texts
    };

    MainWindowLanguage(JobQueue &jobs, Hooks hooks);

    // The parts relabelled, once the window's start-up has made them.
    void Attach(MainMenu *menu, MainWindowDialogs *dialogs, MainWindowBand *band, MainWindowWorkArea *workArea);
    void Register(std::function<void(bool english)> relabel) { m_relabels.push_back(std::move(relabel)); }

    void ApplyTexts();
    void ApplyFonts(bool english);
    void ApplyMenu();
    // False when language is the one in use: nothing is relabelled.
    bool Switch(const QString &language);

private:
    JobQueue &m_jobs;
    Hooks m_hooks;
    MainMenu *m_menu = nullptr;
    MainWindowDialogs *m_dialogs = nullptr;
    MainWindowBand *m_band = nullptr;
    MainWindowWorkArea *m_workArea = nullptr;
    std::vector<std::function<void(bool)>> m_relabels;
};

} // namespace slate
