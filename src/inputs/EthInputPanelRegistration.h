#pragma once

namespace slate {

class COrrin_SlateDlg;
class CFXSocket;
class COPInfoDlg;
class EthInputState;

// Adds the Ethernet input boards to the work areas the program builds: their
// state from the start, told the number of Ethernet inputs by the port
// reports and joined to the main window (its replies, the queries after the
// port report, the model reset); the panel built hidden at the first opening
// by the navigation bar's network-input button.
void RegisterEthInputPanel();

// The work area's Ethernet input state; null before the factories ran.
EthInputState *EthInputStateOf(const COPInfoDlg *host);

// The state's part of the main window, once both exist.
void AttachEthInputState(COrrin_SlateDlg &window, EthInputState &state, CFXSocket &link);

// The firmware window reaches the input boards at the addresses the state
// holds. The window's dialogs are made after its work area, so this runs once
// the window is made.
void GiveFirmwareInputAddresses(COrrin_SlateDlg &window);

} // namespace slate
