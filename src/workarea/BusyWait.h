#pragma once

namespace slate {

// The waits the busy display is shown for. Each wait shows the display as
// its own and ends only its own: the window goes once no wait holds it, so
// a late answer of one (a download's end, a job-done report) never ends
// another's (a read's, during which the canvas must take no edit).
enum class BusyWait {
    ReadBack,                // a read-back or a recalled preset, until its end or the live preview's start
    Download,                // "Download Data" while the download is prepared
    OutputSettings,          // the output settings' download, until its end, done or job-done report
    MachineBusy,             // the processor reports itself busy (device state 1), until state 0
    BackgroundLoading,       // the processor reports a background load (its loading bit)
    BackgroundLoad,          // the menu's "Load Background", until its answer or time-out
    LogoSlots,               // the background panel's logo commands, until their answer
    BackgroundUpload,        // the background pictures going up, with a bar
    CaptionUpload,           // a caption picture going up
    CaptionSave,             // a caption's Save, until its answer or time-out
    RemarkUpload,            // a layer's remark label going up
    MatrixAutoConfiguration, // the matrix's auto configuration, until the processor's job-done report
    EthernetBoards,          // an Ethernet input board's operation, until its answer or time-out
    Search,                  // the network search, until a processor is found or its time-out
    ProjectFile,             // a project, scene or preset file read or written
    CameraList,              // a camera list imported or exported
};

inline constexpr BusyWait kEveryBusyWait[] = {
    BusyWait::ReadBack,       BusyWait::Download,         BusyWait::OutputSettings,
    BusyWait::MachineBusy,    BusyWait::BackgroundLoading, BusyWait::BackgroundLoad,
    BusyWait::LogoSlots,      BusyWait::BackgroundUpload, BusyWait::CaptionUpload,
    BusyWait::CaptionSave,    BusyWait::RemarkUpload,     BusyWait::MatrixAutoConfiguration,
    BusyWait::EthernetBoards, BusyWait::Search,           BusyWait::ProjectFile,
    BusyWait::CameraList,
};

// Waits whose end is the processor's answer and nothing of their own
// bounds: the busy guard's time-out ends them, and so does the link's loss.
constexpr bool GuardedBusyWait(BusyWait wait)
{
    switch (wait) {
    case BusyWait::OutputSettings:
    case BusyWait::MachineBusy:
    case BusyWait::BackgroundLoading:
    case BusyWait::LogoSlots:
    case BusyWait::MatrixAutoConfiguration:
        return true;
    default:
        return false;
    }
}

// Waits for a job of the processor, which its job-done report (0x0243,
// 0x043E) ends.
constexpr bool EndedByJobDone(BusyWait wait)
{
    switch (wait) {
    case BusyWait::OutputSettings:
    case BusyWait::MatrixAutoConfiguration:
    case BusyWait::CaptionUpload:
    case BusyWait::RemarkUpload:
        return true;
    default:
        return false;
    }
}

// The window of these shows above other programs' windows too.
constexpr bool TopmostBusyWait(BusyWait wait)
{
    switch (wait) {
    case BusyWait::MachineBusy:
    case BusyWait::BackgroundUpload:
    case BusyWait::CaptionUpload:
    case BusyWait::CaptionSave:
    case BusyWait::Search:
        return false;
    default:
        return true;
    }
}

} // namespace slate
