#pragma once

namespace slate {

class CLayerDlg;
class COPInfoDlg;
class LayerGroupSet;

// Adds the layer list panel to the work areas the program builds: created
// hidden, it becomes the canvas's layer list, relabels with the language
// switch, and is shown by the navigation bar's layer list button.
// With it the layer side panel (groups, properties, remark labels), shown by
// the navigation bar's layer information button.
void RegisterLayerPanel();

// The host's layer list panel; null without one.
CLayerDlg *LayerListOf(COPInfoDlg *host);

// The layer groups of a work area's side panel; null without one.
LayerGroupSet *LayerGroupsOf(COPInfoDlg *host);

} // namespace slate
