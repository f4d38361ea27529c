#include "workarea/ViewModeSwitch.h"

namespace slate {

ViewModeSteps PlanViewModeChange(int current, int next, bool scenePreviewLoaded)
{
    ViewModeSteps steps;
    if (next == current)
        return steps;
    steps.changes = true;
    const bool inScenes = current == kViewScenesSetting || current == kViewScenesSwitch;
    auto leavePreview = [&] {
        if (inScenes && scenePreviewLoaded) {
            steps.askLeavePreview = true;
            steps.clearPreviewFlags = true;
        }
    };
    switch (next) {
    case kViewLayerSetting:
        leavePreview();
        steps.showLayerPreviews = 1;
        break;
    case kViewOutputSetting:
        leavePreview();
        steps.showLayerPreviews = 0;
        break;
    case kViewScenesSetting:
        steps.showLayerPreviews = 1;
        steps.saveUserPreState = current != kViewScenesSwitch;
        break;
    case kViewScenesSwitch:
        steps.showLayerPreviews = 1;
        steps.saveUserPreState = current != kViewScenesSetting;
        break;
    case kViewInputSetting:
    case kViewMultiPreview: leavePreview(); break;
    default: break;
    }
    return steps;
}

} // namespace slate
