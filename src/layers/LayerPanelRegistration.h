#pragma once

namespace slate {

class CLayerDlg;
class COPInfoDlg;
class LayerGroupSet;
class LayerList;

// Adds the layer list to the work areas the program builds: the list, made
// with the work area, becomes the canvas's layer list; its panel, built when
// the navigation bar's layer list button first opens it, shows it and
// relabels with the language switch.
// With it the layer groups, and the layer side panel over them (groups,
// properties, remark labels), built when the navigation bar's layer
// information button first opens it.
void RegisterLayerPanel();

// The host's layer list; null without one.
LayerList *LayerListOf(const COPInfoDlg *host);
// The host's layer list panel, built now if it was not; null without one.
CLayerDlg *LayerListPanelOf(COPInfoDlg *host);

// The layer groups of a work area, with or without its side panel; null without a layer list.
LayerGroupSet *LayerGroupsOf(COPInfoDlg *host);

} // namespace slate
