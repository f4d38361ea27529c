#include "shell/StartupWarmUp.h"

#include "shell/CConnectionDlg.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace slate {

std::shared_future<void> LoadFontConfiguration()
{
    return std::async(std::launch::async, [] { FcInit(); }).share();
}

StartupWarmUp::StartupWarmUp(std::shared_future<void> fontConfiguration,
                             std::unique_ptr<ApplicationFaceAhead> faceAhead)
{
    if (!faceAhead || faceAhead->Request() != QGuiApplication::font().toString())
        faceAhead = std::make_unique<ApplicationFaceAhead>(std::move(fontConfiguration));
    m_fonts = std::move(faceAhead);
    m_picture = std::thread([] { CConnectionDlg::Picture(); });
    // The bridge's own connection is made on Qt's bus thread while the window
    // thread waits; where it is never made (offscreen) neither is this.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        m_bus = std::thread([] { QDBusConnection::sessionBus(); });
}

StartupWarmUp::~StartupWarmUp()
{
    for (std::thread *thread : {&m_picture, &m_bus})
        if (thread->joinable())
            thread->join();
    m_fonts.reset();
}

QString StartupWarmUp::ApplicationFace() const
{
    return m_fonts->Face();
}

} // namespace slate
