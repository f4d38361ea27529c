#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/PortInfo.h"
#include "device/tables/ResolutionTable.h"
#include "device/tables/ScreenInfo.h"
#include "workarea/BlendPreview.h"
#include "workarea/GammaCurveEditor.h"

#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace slate {

class OutputTable;

// The screen properties panel without its widgets: the values of its edits
// (by control id, as text), its three lists, the mode, the blending side
// and the gamma-curve editor. A test drives it without a window; the dialog
// shows what it holds after every operation. Screens are looked up in the
// output table by id or port at each step, never kept by pointer.
class ScreenPanel {
public:
    enum Mode : int { kModeNewScreen = 0, kModeScreenProperty = 1 };
    // Control ids of the values the panel keeps.
    enum : int {
        kEditId = 1016,
        kEditName = 1022,
        kEditCustomWidth = 1015,
        kEditCustomHeight = 1017,
        kEditWindowLeft = 1009,
        kEditWindowTop = 1035,
        kEditWindowWidth = 1006,
        kEditWindowHeight = 1008,
        kEditMosaicLeft = 1047,
        kEditMosaicTop = 1048,
        kEditMosaicWidth = 1010,
        kEditMosaicHeight = 1011,
        kEditTopSeam = 32933,
        kEditBottomSeam = 32931,
        kEditLeftSeam = 32932,
        kEditRightSeam = 32930,
        kEditBlendHStart = 1007,
        kEditBlendHWidth = 1019,
        kEditBlendVStart = 1020,
        kEditBlendVWidth = 1021,
    };
    static constexpr int kEditIds[] = {kEditId, kEditName, kEditCustomWidth, kEditCustomHeight,
                                       kEditWindowLeft, kEditWindowTop, kEditWindowWidth, kEditWindowHeight,
                                       kEditMosaicLeft, kEditMosaicTop, kEditMosaicWidth, kEditMosaicHeight,
                                       kEditTopSeam, kEditBottomSeam, kEditLeftSeam, kEditRightSeam,
                                       kEditBlendHStart, kEditBlendHWidth, kEditBlendVStart, kEditBlendVWidth};

    // One item of the port list: "N/A" (data 0xFFFF) or an output port.
    struct PortItem {
        QString text;
        PortId data = kNoPort;
        bool used = false;
    };

    // What "OK" and "Modify" came to.
    enum class Outcome {
        Done,
        NoPortChosen,      // "Please Select A Valid Source"
        PortInUse,         // "The Output Port Been Used,Please Select Another Port!"
        InvalidResolution, // "The Custom Resolution is Invalid"
        NoScreen,          // "Modify" after the screen was deleted: the panel only hides
    };

    struct Hooks {
        std::function<void(const _SCREEN_INFO &)> screenAdded;   // LEDEventSink::OnScreenAdded
        std::function<void(const _SCREEN_INFO &)> screenChanged; // LEDEventSink::OnScreenChanged
        // A screen given another port leaves its old one first.
        std::function<void(PortId oldPort)> screenRemoved;
        std::function<void(std::uint16_t, const CommandFrame::Params &)> send;
    };

    explicit ScreenPanel(OutputTable &outputs);

    void SetHooks(Hooks hooks);
    OutputTable &Outputs() { return m_outputs; }

    Mode PanelMode() const { return m_mode; }
    void SetPanelMode(Mode mode) { m_mode = mode; }

    // --- the edits' texts, by control id
    QString Text(int controlId) const;
    void SetText(int controlId, const QString &text) { m_texts[controlId] = text; }
    int Value(int controlId) const;

    // --- the lists
    const std::vector<PortItem> &PortItems() const { return m_ports; }
    int SelectedPortItem() const { return m_selectedPort; }
    PortId SelectedPort() const;
    int SelectedResolution() const { return m_resolution; }
    bool ResolutionOffered(int row) const;
    bool CustomSizeShown() const { return m_resolution == kCustomResolutionIndex; }
    PortId PreviousPort() const { return m_previousPort; }

    // --- screen side
    void InitNewScreen();
    void ShowScreen(const _SCREEN_INFO *screen);
    // Acts on the last record of a series only: every output that has a
    // port record and is not an Ethernet output becomes a free item.
    void FillPortList(const _PORT_INFO &record);
    void MarkPortUsed(PortId port, bool used);
    void FreeAllPorts();
    void SelectFirstFreePort();
    void OnPortSelected(int item);
    void OnResolutionSelected(int row);
    void MarkResolutionItems(PortId port);
    // Enter in or leaving an edit of the output window or the custom size.
    void CommitWindowEdit(int controlId);
    void CommitCustomSize(int controlId);
    void OnResetWindow();
    void OnResetSeams();
    Outcome OnAddScreen();
    Outcome OnModify();
    _SCREEN_INFO *FindCurrentScreen();

    // Mosaic rectangles of rows x columns new screens, one per position, each
    // on the port the list has selected (the first free one is selected for
    // the next); every record goes to screenAdded.
    void BuildScreenGrid(const ScreenGridSpec &grid);

    // --- blending side
    using EdgeZones = std::array<EdgeBlendSetting, kEdgeBlendZoneCount>;
    const EdgeZones &EdgeBlock() const { return m_edgeZones; }
    const GammaCurveEditor::TablePoints &EdgeTables() const { return m_edgeTables; }
    int CurrentZone() const { return m_zone; }
    int CurrentUserTableButton() const { return m_gamma.Table(); }
    // The zone every blending edit changes: in the edge block for a new
    // screen, in the current screen's record otherwise (none when deleted).
    EdgeBlendSetting *TargetZone();
    const EdgeBlendSetting *ShownZone() const;
    void OnZoneButton(int zone);
    void OnEnableCheck();
    void OnUserTableCheck(int position);
    void OnDirectionButton(int direction);
    void OnGammaSelected(int code);
    void CommitEdgeEdit(int controlId);
    void OnUserTableButton(int table);
    void SendEdgeBlending();
    GammaCurveEditor &Gamma() { return m_gamma; }
    // The preview of the current zone; none in mode 1 without a screen.
    std::optional<BlendPreview> Preview();

private:
    int PortItemOf(PortId port) const;
    QSize SelectedOutputSize();
    void ShowEdgeSettings(const _SCREEN_INFO &screen);
    void ShowZoneEdits(const EdgeBlendSetting &zone, int zoneIndex);
    void SetNumber(int controlId, int value) { m_texts[controlId] = QString::number(value); }
    void ReadFormInto(_SCREEN_INFO &screen) const;
    std::optional<QSize> ReadResolution(std::int32_t &index) const;
    bool PortUsedByOtherScreen(PortId port, int ownId) const;

    OutputTable &m_outputs;
    Hooks m_hooks;
    Mode m_mode = kModeNewScreen;
    std::map<int, QString> m_texts;
    std::vector<PortItem> m_ports;
    int m_selectedPort = 0;
    int m_resolution = 0;
    std::array<bool, kCustomResolutionIndex + 1> m_resolutionOffered{};
    PortId m_previousPort = kNoPort;
    EdgeZones m_edgeZones{};
    GammaCurveEditor::TablePoints m_edgeTables{};
    int m_zone = 0;
    GammaCurveEditor m_gamma;
};

} // namespace slate
