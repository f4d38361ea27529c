#include "shell/StartupWarmUp.h"

#include "controls/ApplicationFont.h"
#include "controls/SkinFonts.h"
#include "shell/CConnectionDlg.h"

#include <QFont>
#include <QGuiApplication>

namespace slate {

StartupWarmUp::StartupWarmUp()
{
    // The substitution table is written once, here, before another thread reads it.
    InstallFontSubstitutions();
    // The thread resolves a font of its own with the same request: a font's
    // resolved engines are kept in its shared data, which threads must not share.
    const QString request = QGuiApplication::font().toString();
    std::promise<QString> face;
    m_face = face.get_future().share();
    m_thread = std::thread([request, face = std::move(face)]() mutable {
        QFont font{QString()}; // not the application font's shared data
        font.fromString(request);
        face.set_value(ResolvedFontFace(font)); // fills the font database on the way
        CConnectionDlg::ButtonFont();
        CConnectionDlg::Picture();
    });
}

StartupWarmUp::~StartupWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

QString StartupWarmUp::ApplicationFace() const
{
    return m_face.get();
}

} // namespace slate
