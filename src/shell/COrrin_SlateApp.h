#pragma once

#include "device/link/CFXSocket.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace slate {

class AppServices;
class COrrin_SlateDlg;

// The application object: prepares the program folder, the settings file and
// the language, makes the services (AppServices), runs the main window until
// it closes, and ends the services after the window.
class COrrin_SlateApp {
public:
    // Everything before the main window: default files, "Info.ini", language.
    static void PrepareServices(const QLocale &system = QLocale::system());
    // The link's settings from "Info.ini": the search's broadcast address is
    // [NetWork] Broadcast (when unset or not an address: the broadcast address
    // of the adapter the search is made on).
    static LinkSettings ReadLinkSettings();
    // How the later subsystems join the main window: their signals before its
    // start-up (which already asks for the start-up project), the menu
    // commands after it. What they use of the link, the tables and the job
    // queue they take from the services.
    struct Attachments {
        std::function<void(COrrin_SlateDlg &, AppServices &)> beforeInit;
        std::function<void(COrrin_SlateDlg &, AppServices &)> afterInit;
    };
    // Runs the whole program; the exit code of the event loop.
    int InitInstance(const Attachments &attach = {});
};

} // namespace slate
