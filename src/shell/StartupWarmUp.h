#pragma once

#include "shell/ApplicationFaceAhead.h"

#include <QString>

#include <future>
#include <memory>
#include <thread>

namespace slate {

// Loads fontconfig's configuration and its list of fonts on a thread of its
// own: most of the font database's first fill, and it needs no application
// object, so it runs while that object connects to the display. Any thread,
// before the application object. Ready once loaded; the last copy of the
// future waits for the thread.
std::shared_future<void> LoadFontConfiguration();

// While the services and the main window are made, threads of their own
// prepare what the window's first paint reads: the font database (the
// largest single cost of a first paint) and the face the application font
// resolves to, the skin font the connection panel and the band fit
// (ApplicationFaceAhead); the connection panel's picture; and, on a desktop
// platform, the session bus connection that the accessibility bridge makes at
// the first button text. The window asks for each as before and finds it
// ready or waits for it; nothing changes in what it gets. Made after the
// application object (window thread) and ended before it; the destructor joins.
class StartupWarmUp {
public:
    // `fontConfiguration` (LoadFontConfiguration, when given) is waited for
    // before the thread asks Qt for a font. `faceAhead`, when given, was
    // started earlier (while the application object was made): kept when it
    // resolves the application font as it is now, else a new one is started.
    explicit StartupWarmUp(std::shared_future<void> fontConfiguration = {},
                           std::unique_ptr<ApplicationFaceAhead> faceAhead = {});
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

    // ResolvedFontFace of the application font as it was at construction;
    // waits for the thread to have it.
    QString ApplicationFace() const;

private:
    std::unique_ptr<ApplicationFaceAhead> m_fonts;
    std::thread m_picture;
    std::thread m_bus;
};

} // namespace slate
