#pragma once

namespace slate {

class COrrin_SlateDlg;
class CEthInputDlg;
class CFXSocket;

// Adds the Ethernet input boards panel to the work areas the program builds:
// created hidden, shown by the navigation bar's network-input button, told
// the number of Ethernet inputs by the port reports, and joined to the main
// window (its replies, the queries after the port report, the model reset,
// the firmware dialog's board addresses).
void RegisterEthInputPanel();

// The panel's part of the main window, once both exist.
void AttachEthInputPanel(COrrin_SlateDlg &window, CEthInputDlg &panel, CFXSocket &link);

} // namespace slate
