#include "shell/MainWindowLanguage.h"

#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/tables/TextTables.h"
#include "shell/MainWindowBand.h"
#include "shell/MainWindowDialogs.h"
#include "shell/MainWindowWorkArea.h"
#include "shell/menu/MainMenu.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <utility>

namespace slate {

MainWindowLanguage::MainWindowLanguage(JobQueue &jobs, Hooks hooks) : m_jobs(jobs), m_hooks(std::move(hooks)) {}

void MainWindowLanguage::Attach(MainMenu *menu, MainWindowDialogs *dialogs, MainWindowBand *band,
                                MainWindowWorkArea *workArea)
{
    m_menu = menu;
    m_dialogs = dialogs;
    m_band = band;
    m_workArea = workArea;
}

void MainWindowLanguage::ApplyTexts()
{
    m_hooks.relabelWindow();
    if (m_dialogs)
        m_dialogs->ApplyLanguage();
    if (m_band)
        m_band->SetLockToolTip(LoadLangString(u"IDS_LOCK_LAYERS"));
    if (m_workArea) {
        m_workArea->Host().ApplyLanguage();
        m_workArea->NavigationBar().ApplyLanguage();
    }
    LoadScheduleTexts();
    const bool english = GetCurLanguage() == QLatin1String("English");
    for (const auto &relabel : m_relabels)
        relabel(english);
    // The menu bar grows the first time its titles are taller (Chinese).
    m_hooks.layout();
}

void MainWindowLanguage::ApplyFonts(bool english)
{
    if (m_band)
        m_band->ApplyFonts(english);
}

void MainWindowLanguage::ApplyMenu()
{
    m_menu->ApplyMenuLanguage([](int index) { return Settings().PresetName(index); });
}

bool MainWindowLanguage::Switch(const QString &language)
{
    // Choosing the language in use does nothing, not even a relabelling.
    if (GetCurLanguage() == language)
        return false;
    // Saved on the job queue: the switch does not wait on the disk.
    InitLanguage(language, &m_jobs);
    ApplyMenu();
    ApplyFonts(language == QLatin1String("English"));
    // Relabels what is shown and lays the window out once; each control
    // repaints what changed in it, not the whole window.
    ApplyTexts();
    return true;
}

} // namespace slate
