#include "shell/StartupWarmUp.h"

#include "controls/SkinFonts.h"
#include "shell/CConnectionDlg.h"

#include <QFontDatabase>

namespace slate {

StartupWarmUp::StartupWarmUp()
{
    // The substitution table is written once, here, before another thread reads it.
    InstallFontSubstitutions();
    m_thread = std::thread([] {
        QFontDatabase::families();
        CConnectionDlg::ButtonFont();
        CConnectionDlg::Picture();
    });
}

StartupWarmUp::~StartupWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace slate
