#pragma once

class QWidget;

namespace slate {

class ControlIdMap;

// Relabels a window from the current language file: its title from
// "IDD<dialogId>_Title", each bound control from "IDS_<control id>". A key the
// file lacks leaves that text as it was. Edits keep their text: they hold
// values, never labels.
void ApplyLangToDialog(QWidget *window, const ControlIdMap &controls, int dialogId);

} // namespace slate
