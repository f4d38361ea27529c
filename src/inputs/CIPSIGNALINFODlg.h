#pragma once

#include "controls/ControlIdMap.h"
#include "inputs/InputAdjustments.h"
#include "inputs/InputListState.h"
#include "inputs/InputSignalEditor.h"
#include "inputs/InputSignalView.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <span>

class QPlainTextEdit;
class QScrollArea;
class QTimer;

namespace slate {

class CDropButton;
class CGdipButton;
class CMyEdit;
class CSmartEdit_bmpSlider;

// The "Input Signal Information" panel: the name strip, crop and levels, the
// timing and EDID, VGA and DP pan groups, the external matrix link and the
// 4K connector of the input the input list opened. What it does is the
// editor's; the panel shows the editor's view and hands it the operator's
// edits.
class CIPSIGNALINFODlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 139,
        kCaptionDialogId = 122, // its caption is looked up under the input list's id
        kGroupCrop = 1089,
        kLabelCropLeft = 1090,
        kLabelCropTop = 1091,
        kLabelCropWidth = 1092,
        kLabelCropHeight = 1093,
        kEditCropLeft = 1289,
        kEditCropTop = 1290,
        kEditCropWidth = 1291,
        kEditCropHeight = 1292,
        kButtonCropOn = 1174,
        kButtonCropOff = 1175,
        kButtonCropReset = 1111,
        kGroupLevels = 1220,
        kLabelBrightness = 1096,
        kLabelContrast = 1097,
        kSliderBrightness = 1168,
        kSliderContrast = 1169,
        kEditBrightness = 1094,
        kEditContrast = 1095,
        kGroupColour = 33090,
        kLabelRed = 33065,
        kLabelGreen = 33071,
        kLabelBlue = 33070,
        kSliderRed = 33068,
        kSliderGreen = 33067,
        kSliderBlue = 33066,
        kEditRed = 1016,
        kEditGreen = 1017,
        kEditBlue = 1018,
        kButtonColourRange = 33091,
        kLabelSharpness = 33072,
        kButtonLevelsReset = 1112,
        kLabelSaturation = 1133,
        kSliderSaturation = 1134,
        kEditSaturation = 1114,
        kButtonDownload = 1005,
        kButtonUpload = 1110,
        kGroupTiming = 1127,
        kLabelHReso = 1102,
        kLabelVReso = 1104,
        kLabelFrequency = 1105,
        kLabelHTotal = 1103,
        kLabelVTotal = 1107,
        kLabelHSync = 1109,
        kLabelVSync = 33151,
        kEditHReso = 1042,
        kEditVReso = 1044,
        kEditFrequency = 1046,
        kEditHTotal = 1406,
        kEditVTotal = 1407,
        kEditHSync = 1404,
        kEditVSync = 1405,
        kLabelGamma = 32885,
        kSliderGamma = 33074,
        kEditGamma = 1019,
        kButtonAdvance = 1115,
        kButtonTimingDownload = 1106,
        kButtonTimingUpload = 1171,
        kButtonTimingReset = 1108,
        kGroupMatrix = 1128,
        kGroupBaud = 1246,
        kGroupMatrixType = 1245,
        kGroupMatrixSetting = 1247,
        kLabelInputFrom = 1241,
        kEditInputFrom = 1243,
        kLabelOutputTo = 1242,
        kEditOutputTo = 1028,
        kButtonMatrixSet = 1244,
        kTextMatrix = 1248,
        kGroupVga = 1161,
        kLabelVgaHPos = 1157,
        kLabelVgaVPos = 1158,
        kLabelVgaPhase = 1159,
        kLabelVgaClock = 1160,
        kEditVgaHPos = 1146,
        kEditVgaVPos = 1149,
        kEditVgaPhase = 1151,
        kEditVgaClock = 1153,
        kButtonVgaAuto = 1172,
        kButtonAdcCalibrate = 1301,
        kGroupDpPan = 33003,
        kLabelHPan = 33004,
        kLabelVPan = 33005,
        kEditHPan = 33010,
        kEditVPan = 33011,
        kButtonHPanReset = 33001,
        kButtonVPanReset = 33002,
        kButtonFourKHdmi = 32448,
        kButtonFourKDp = 32449,
        kListBaud = 0xFFFE,
        kListSharpness = 0xFFFA,
        kTimerReread = 100,
    };
    static constexpr int kRereadDelayMs = 300;

    CIPSIGNALINFODlg(InputTable &inputs, InputSignalEditor::Hooks hooks, QWidget *parent = nullptr);
    ~CIPSIGNALINFODlg() override;

    InputSignalEditor &Editor() { return m_editor; }
    InputAdjustments &Adjustments() { return m_adjust; }
    // Fills every control from the input the editor shows; without a record
    // the edits stay as they were and change nothing.
    void ShowInput();
    // A timing report of one area (0x043B): the panel follows when it shows
    // that input and area.
    void OnInputTiming(PortId input, int area);
    // The adjustment reports (each for whatever input; only the shown
    // input's fill the edits).
    void OnVgaReport(const VgaClockReply &report);
    void OnTimingReport(const VgaAdjustReply &report);
    void OnPanReport(const EdidReply &report);
    // The matrix's answer, appended as plain text at the end.
    // Lines the processor's matrix replies keep in the text area.
    static constexpr int kMatrixTextLines = InputListState::kMatrixTextLines;
    void AppendMatrixText(const QString &text);
    QString MatrixText() const;
    void ApplyLanguage();
    void ApplyLanguageFont(bool english);
    // The re-read after a reset is pending.
    bool RereadPending() const;
    // The strip as drawn (tests).
    const SignalPanelView *View() const { return m_view ? &*m_view : nullptr; }
    QRect MatrixTypeRect(int item) const;

    // Operator actions by control, as a click or Enter would run them.
    void CommitCropEdit(int editId);
    void CommitLevelEdit(int editId);
    void CommitVgaEdit(int editId);
    void CommitTimingEdit(int editId);
    void CommitPanEdit(int editId);
    bool AdvanceChecked() const;

signals:
    // The 4K connector was switched: the input list repaints.
    void fourKSourceSwitched();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    // The page under the scroll area: its picture, strip and matrix types.
    void PaintPage();
    void PressPage(QPoint p);
    QWidget *AddLabel(int id, const char *text, const QRect &rect);
    CMyEdit *AddEdit(int id, const QRect &rect);
    CGdipButton *AddButton(int id, const char *text, const QRect &rect, int picture, int checkedPicture);
    void AddGroup(int id, const char *title, const QRect &rect);
    CSmartEdit_bmpSlider *AddSlider(int sliderId, int editId, const QPoint &at, int low, int high, int divisor,
                                    std::uint16_t chars);
    CropEdits ReadCropEdits() const;
    LevelEdits ReadLevelEdits() const;
    void ShowCropEdits(const CropEdits &crop);
    void EnableCropEdits(bool enable);
    void PlaceDpPan();
    void SetGroupShown(std::span<const int> ids, bool shown);
    void SetFourKButtons(bool shown, bool hdmiEnabled, bool dpEnabled);
    void EnableMatrixControls(bool enable);
    void Download();
    int IntOf(int editId) const;
    void BuildAdjustments();
    VgaValues ReadVgaEdits() const;
    void ShowVgaValues(const VgaValues &values);
    void SetVgaGroupState(bool enabled);
    void SetEdidGroupState(bool enabled);
    void SetAdvanceState(bool on);
    TimingEdits ReadTimingEdits() const;
    void ShowTiming(const TimingValues &timing);
    void ShowPan();

    InputTable &m_inputs;
    InputSignalEditor m_editor;
    InputAdjustments m_adjust;
    bool m_edidEnabled = false;
    std::optional<SignalPanelView> m_view;
    QFont m_font;
    QFont m_fontPlusMinus;
    QFont m_stripFont;
    QImage m_background;
    QImage m_checked;
    QImage m_unchecked;
    std::array<QRect, kMatrixTypeCount> m_matrixRects{};
    CDropButton *m_baudList = nullptr;
    CDropButton *m_sharpnessList = nullptr;
    QPlainTextEdit *m_matrixText = nullptr;
    QTimer *m_rereadTimer = nullptr;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_page = nullptr;
};

} // namespace slate
