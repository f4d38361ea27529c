#pragma once

namespace slate {

// The work area's views.
enum ViewMode : int {
    kViewLayerSetting = 0,
    kViewOutputSetting = 1, // the view at start-up
    kViewScenesSetting = 2,
    kViewInputSetting = 3,
    kViewScenesSwitch = 4,
    kViewMultiPreview = 5,
    kViewNetworkInputs = 6,
    kViewNone = 9,
};

// The work-area panels, as the host shows them and the navigation bar names them.
enum PanelType : int {
    kPanelLayerInfo = 0,
    kPanelOutputInfo = 1,
    kPanelScenes = 2,
    kPanelInputInfo = 3,
    kPanelSceneSwitch = 4,
    kPanelMultiPreview = 5,
    kPanelNetworkInputs = 6,
    kPanelLayerList = 7,
    kPanelSources = 8,
    kPanelAll = 9,
};
inline constexpr int kPanelCount = 9;

} // namespace slate
