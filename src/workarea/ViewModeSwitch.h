#pragma once

#include "workarea/WorkAreaTypes.h"

namespace slate {

// What a change of view asks of the work area, worked out without windows.
struct ViewModeSteps {
    bool changes = false; // false: the mode is the current one, nothing at all
    bool askLeavePreview = false; // ask whether to restore the state before the scene preview
    bool clearPreviewFlags = false;
    bool saveUserPreState = false; // save "userPre.ini" (without scenes)
    int showLayerPreviews = -1; // -1 untouched, 0 hide, 1 show
};

// From the current mode, whether a scene preview is loaded, to a new mode.
ViewModeSteps PlanViewModeChange(int current, int next, bool scenePreviewLoaded);

} // namespace slate
