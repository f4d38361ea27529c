#pragma once

namespace slate {

class SettingsFile;

// The settings' note that the program ended while the processor held only
// part of a download (one under way, or one cut whose choice was still
// open): the processor waits in the middle of its exchange, which the next
// start cannot see. The next start takes it as a cut download, so the link's
// coming up asks the operator as after any other cut.
bool CutDownloadNoted(const SettingsFile &settings);
// Keeps `cut` for the next start; the file is written only when it changes.
[[nodiscard]] bool NoteCutDownload(const SettingsFile &settings, bool cut);

} // namespace slate
