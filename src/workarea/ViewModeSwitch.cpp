/*
 * Decides, from plain mode numbers, what a change of work-area view must do and how the view
 * history moves. PlanViewModeChange yields the steps to take. AfterViewChange, AfterGoingBack and
 * ViewAfterScenePanelClosed update or read a ViewHistory, in which the two scene views count as
 * one visit recorded by beforeScenes and previousBeforeScenes.
 */
#include "workarea/ViewModeSwitch.h"

namespace slate {

namespace {

// The views whose choice, from a scene view, asks about a loaded preview.
bool LeavingScenesAsks(int mode)
{
    return mode == kViewLayerSetting || mode == kViewOutputSetting || mode == kViewInputSetting
           || mode == kViewMultiPreview;
}

} // namespace

bool IsSceneView(int mode) { return mode == kViewScenesSetting || mode == kViewScenesSwitch; }

int LayerPreviewsShownIn(int mode)
{
    switch (mode) {
    case kViewLayerSetting:
    case kViewScenesSetting:
    case kViewScenesSwitch: return 1;
    case kViewOutputSetting: return 0;
    default: return -1;
    }
}

int ViewOfScenePanel(int panelType)
{
    return panelType == kPanelScenes ? kViewScenesSetting : panelType == kPanelSceneSwitch ? kViewScenesSwitch : -1;
}

ViewModeSteps PlanViewModeChange(int current, int next, bool scenePreviewLoaded)
{
    ViewModeSteps steps;
    // Same mode: every flag stays false and showLayerPreviews stays -1.
    if (next == current)
        return steps;
    steps.changes = true;
    steps.showLayerPreviews = LayerPreviewsShownIn(next);
    if (IsSceneView(next)) {
        // Entered from outside the two: the state a preview returns to.
        steps.saveUserPreState = !IsSceneView(current);
    } else if (IsSceneView(current) && scenePreviewLoaded && LeavingScenesAsks(next)) {
        // Only when a scene view is left, with a preview loaded, for one of the views
        // LeavingScenesAsks names.
        steps.askLeavePreview = true;
        steps.clearPreviewFlags = true;
    }
    return steps;
}

ViewHistory AfterViewChange(const ViewHistory &history, int next)
{
    ViewHistory after = history;
    after.current = next;
    after.previous = history.current;
    // Trace: current output and previous layer, going to scenes setting, records output and layer.
    // Leaving later for output then sets previous to layer, and leaving for any other view sets it
    // to output. A move between the two scene views takes neither branch.
    if (!IsSceneView(history.current) && IsSceneView(next)) {
        after.beforeScenes = history.current;
        after.previousBeforeScenes = history.previous;
    } else if (IsSceneView(history.current) && !IsSceneView(next)) {
        after.previous = next == history.beforeScenes ? history.previousBeforeScenes : history.beforeScenes;
    }
    return after;
}

ViewHistory AfterGoingBack(const ViewHistory &history)
{
    ViewHistory after = history;
    if (!IsSceneView(history.current))
        after.current = history.previous;
    return after;
}

int ViewAfterScenePanelClosed(const ViewHistory &history, bool otherPanelShown)
{
    if (otherPanelShown)
        return history.current == kViewScenesSetting ? kViewScenesSwitch : kViewScenesSetting;
    // The entry view only when leaving for it would ask; any other view falls back to the output
    // view.
    return LeavingScenesAsks(history.beforeScenes) ? history.beforeScenes : kViewOutputSetting;
}

} // namespace slate
