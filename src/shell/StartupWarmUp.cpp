#include "shell/StartupWarmUp.h"

#include "controls/ApplicationFont.h"
#include "controls/SkinFonts.h"
#include "shell/CConnectionDlg.h"

#include <QDBusConnection>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace slate {

std::shared_future<void> LoadFontConfiguration()
{
    return std::async(std::launch::async, [] { FcInit(); }).share();
}

StartupWarmUp::StartupWarmUp(std::shared_future<void> fontConfiguration)
{
    // The substitution table is written once, here, before another thread reads it.
    InstallFontSubstitutions();
    // The thread resolves a font of its own with the same request: a font's
    // resolved engines are kept in its shared data, which threads must not share.
    const QString request = QGuiApplication::font().toString();
    std::promise<QString> face;
    m_face = face.get_future().share();
    m_picture = std::thread([] { CConnectionDlg::Picture(); });
    // The bridge's own connection is made on Qt's bus thread while the window
    // thread waits; where it is never made (offscreen) neither is this.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        m_bus = std::thread([] { QDBusConnection::sessionBus(); });
    m_fonts = std::thread([request, face = std::move(face), fontConfiguration = std::move(fontConfiguration)]() mutable {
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

StartupWarmUp::~StartupWarmUp()
{
    for (std::thread *thread : {&m_fonts, &m_picture, &m_bus})
        if (thread->joinable())
            thread->join();
}

QString StartupWarmUp::ApplicationFace() const
{
    return m_face.get();
}

} // namespace slate
