#pragma once

#include "device/link/CFXSocket.h"
#include "shell/ApplicationFaceAhead.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <future>
#include <memory>

namespace slate {

class AppServices;
class COrrin_SlateDlg;

// The application object: prepares the program folder, the settings file and
// the language, makes the services (AppServices), runs the main window until
// it closes, and ends the services after the window.
class COrrin_SlateApp {
public:
    // Everything before the main window: default files, "Info.ini", language;
    // beforeMessage runs before a message about them is shown.
    static void PrepareServices(const QLocale &system = QLocale::system(),
                                const std::function<void()> &beforeMessage = {});
    // The link's settings from "Info.ini": the search's broadcast address is
    // [NetWork] Broadcast (when unset or not an address: the broadcast address
    // of the adapter the search is made on).
    static LinkSettings ReadLinkSettings();
    // Makes the main window on the services, every subsystem joined to it
    // and started (the program folder's BuildProgram); not shown.
    using WindowMaker = std::function<std::unique_ptr<COrrin_SlateDlg>(AppServices &)>;
    // Called right after the window's show().
    using ShownHook = std::function<void(COrrin_SlateDlg &, AppServices &)>;
    // Runs the whole program; the exit code of the event loop.
    // `fontConfiguration`: LoadFontConfiguration started before the
    // application object, when it was; `faceAhead`: started while the
    // application object was made, when it was.
    int InitInstance(const WindowMaker &makeWindow, const ShownHook &shown = {},
                     std::shared_future<void> fontConfiguration = {},
                     std::unique_ptr<ApplicationFaceAhead> faceAhead = {});
};

} // namespace slate
