#pragma once

#include <functional>

class QWidget;

namespace slate {

class BitmapUploadChannel;
class BusyDisplay;
class CFXSocket;
class MainWindowClose;
class MenuHandlers;
class StateSync;

// How the main window's waits for the processor end when it does not
// answer: the busy display at its time-out, and every wait at once when the
// link is lost (read-back, write-back, a background load of the menu, a
// picture upload, a display waiting for the processor), with one message
// that tells what was cut. Kept apart from the window so that a new wait
// joins the one place that ends them. Window thread.
class ProcessorWaits {
public:
    struct Parts {
        QWidget *owner = nullptr; // of the message
        const MainWindowClose *close = nullptr;
        CFXSocket *link = nullptr;
        BusyDisplay *busy = nullptr;
        StateSync *sync = nullptr;
        MenuHandlers *menu = nullptr; // may be null
        BitmapUploadChannel *uploads = nullptr;
    };
    struct Hooks {
        // A background load or logo command's panel takes input again.
        std::function<void()> backgroundLoadEnded;
        // What else waits for the processor's answer ends now.
        std::function<void()> linkLost;
    };

    ProcessorWaits(Parts parts, Hooks hooks);

    // The busy display's time-out passed without the processor's answer.
    void OnBusyGuardExpired();
    // The link reported itself down: lost (a socket or port failed, a
    // connect failed) or `closed` by the program (a Disconnect).
    void OnLinkReportedDown(bool closed);
    // The link is gone: every wait ends, and the operator is told once what was cut.
    void OnLinkLost();
    // The operator closed the link (a Disconnect of any link): every wait
    // ends at once, a read's copy is not shown, and nothing is told.
    void OnLinkClosed();

private:
    // What the link's end cut.
    struct Cut {
        bool write = false;
        bool read = false;
        bool load = false;
        bool wait = false;
    };
    Cut EndEveryWait(bool closedByOperator);

    Parts m_parts;
    Hooks m_hooks;
};

} // namespace slate
