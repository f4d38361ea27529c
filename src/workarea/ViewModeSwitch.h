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

// SCENES SETTING or SCENES SWITCH.
bool IsSceneView(int mode);
// The canvas's layer videos in a view: -1 untouched, 0 hidden, 1 shown.
int LayerPreviewsShownIn(int mode);
// The view the scenes panel or the scene switch panel shows; -1 for another panel.
int ViewOfScenePanel(int panelType);

// The work area's view, the one before it (the multi-preview and
// network-input panels go back to it when closed), and the views around the
// scene views, which count as one visit: the view they were entered from
// and the one before that.
struct ViewHistory {
    int current = kViewNone;
    int previous = kViewNone;
    int beforeScenes = kViewNone;
    int previousBeforeScenes = kViewNone;
};

// After a change to `next`. Once the scene views are left the view before is
// never one of them (going back there would skip the save their entry makes):
// it is the view they were entered from, or the one before that when they are
// left for that very view.
ViewHistory AfterViewChange(const ViewHistory &history, int next);
// Back to the previous view. A scene view is left only by a change, which
// asks about a loaded preview: there nothing changes.
ViewHistory AfterGoingBack(const ViewHistory &history);
// Where the work area goes when the panel of the current scene view closes:
// the other scene view while its panel is shown, else the view the scene
// views were entered from (the output view, the view at start-up, when
// leaving for that view would not ask about a loaded preview).
int ViewAfterScenePanelClosed(const ViewHistory &history, bool otherPanelShown);

} // namespace slate
