#pragma once

namespace slate {

class CLayerDlg;
class COPInfoDlg;
class LayerGroupSet;

// Adds the layer list panel to the work areas the program builds: created
// hidden, it becomes the canvas's layer list, relabels with the language
// switch, and is shown by the navigation bar's layer list button.
// With it the layer groups, and the layer side panel over them (groups,
// properties, remark labels), built when the navigation bar's layer
// information button first opens it.
void RegisterLayerPanel();

// The host's layer list panel; null without one.
CLayerDlg *LayerListOf(COPInfoDlg *host);

// The layer groups of a work area, with or without its side panel; null without a layer list.
LayerGroupSet *LayerGroupsOf(COPInfoDlg *host);

} // namespace slate
