#pragma once

#include "device/protocol/InputReplies.h"
#include "device/protocol/RawReplies.h"
#include "device/protocol/StatusReplies.h"

#include <functional>

class QWidget;

namespace slate {

class MainMenu;
class ReplyHandlerHost;

// The replies that act on the main menu and the main window: the processor's
// preset marks (0x010E), the external matrix's text (0x0133), the presence of a matrix (0x0240) and the end of a
// background load (0x0109), with the start of that load. Window thread.
class MenuHandlers {
public:
    struct Hooks {
        std::function<void()> matrixPresent;     // the sources panel's "Matrix Input" comes back
        std::function<void()> backgroundLoaded;  // the background panel is enabled again
        std::function<void(const QString &)> matrixText; // the input signal panel's matrix log
        // Reset To Default went out: the pictures' link closes, then the
        // model is reset (releasing the preview boards when asked).
        std::function<void()> closePictureLink;
        std::function<void(bool releaseBoards)> resetModel;
    };

    MenuHandlers(ReplyHandlerHost &host, MainMenu &menu, QWidget *owner, Hooks hooks = {});

    void OnReplyPreset(const PresetReply &reply);
    void OnReplyMatrix(const MatrixTextReply &reply);
    void OnReplyMatrixPresent(const ByteReply &reply);
    void OnReplyLoadBackground(const LoadBackgroundReply &reply);

    // Starts a background load on the processor; false (nothing sent, the
    // operator told) when the link is down.
    bool LoadBackground(bool connected);
    // "Reset To Default": sent on a live link and the operator's OK, the
    // pictures' link closed and the model reset with the boards released;
    // false when the operator was told the link is down or said no.
    bool ResetToDefault(bool connected);
    // The processor never answered the load: the busy display ends and the
    // operator is told.
    void OnBackgroundLoadTimedOut();
    // The link went down: a background load waited for ends. True when one did.
    bool OnLinkLost();
    bool IsLoadingBackground() const { return m_bLoadingBackground != 0; }

private:
    ReplyHandlerHost &m_host;
    MainMenu &m_menu;
    QWidget *m_owner;
    Hooks m_hooks;
    int m_bLoadingBackground = 0;
};

} // namespace slate
