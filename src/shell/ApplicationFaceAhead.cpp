#include "shell/ApplicationFaceAhead.h"

#include "controls/ApplicationFont.h"
#include "controls/SkinFonts.h"
#include "shell/CConnectionDlg.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

namespace slate {

ApplicationFaceAhead::ApplicationFaceAhead(std::shared_future<void> fontConfiguration)
{
    // The substitution table is written once, here, before another thread reads it.
    InstallFontSubstitutions();
    // The thread resolves a font of its own with the same request: a font's
    // resolved engines are kept in its shared data, which threads must not share.
    m_request = QGuiApplication::font().toString();
    std::promise<QString> face;
    m_face = face.get_future().share();
    m_thread = std::thread([request = m_request, face = std::move(face),
                            fontConfiguration = std::move(fontConfiguration)]() mutable {
        // Qt's fill would otherwise load fontconfig a second time meanwhile.
        if (fontConfiguration.valid())
            fontConfiguration.wait();
        QFont font{QString()}; // not the application font's shared data
        font.fromString(request);
        const QString resolved = ResolvedFontFace(font); // fills the font database on the way
        face.set_value(resolved);
        // The menu bar's titles, first on the window thread: the database keeps
        // the face list behind a font for every thread.
        QFontMetrics(WithHanFallback(font, resolved)).height();
        CConnectionDlg::ButtonFont();
    });
}

ApplicationFaceAhead::~ApplicationFaceAhead()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace slate
