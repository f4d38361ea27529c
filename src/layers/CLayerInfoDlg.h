#pragma once

#include "controls/ControlIdMap.h"
#include "device/link/BitmapUploadChannel.h"
#include "device/tables/LayerInfo.h"
#include "layers/RemarkLabel.h"
#include "workarea/WorkAreaMessages.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace slate {

class CBitmapSlider;
class CDropButton;
class CGdipButton;
class LayerList;
class CMyEdit;
class CSmartEdit_bmpSlider;
class CSxGroupBox;
class InputTable;
class OutputTable;
class oRealEdit;

// The "Layer Info." page of the side panel: the selected layer's source,
// window, transparency, zoom and pan, each change stored in the layer table
// and sent; below, the layer's remark label, checked against the layer and
// the screens and uploaded as a picture.
class CLayerInfoDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 147,
        kLabelLayer = 1060, kEditLayer = 1018,
        kLabelSource = 1070, kDropSource = 0xFEFE,
        kLabelHPos = 1071, kEditHPos = 1024,
        kLabelVPos = 1073, kEditVPos = 1030,
        kLabelWidth = 1072, kEditWidth = 1033,
        kLabelHeight = 1074, kEditHeight = 1036,
        kLabelTransparency = 1233, kSliderTransparency = 1232, kEditTransparency = 1147,
        kGroupZoomPan = 1231, kGroupZoom = 1228, kGroupPan = 1229,
        kLabelZoomH = 1125, kSliderZoomH = 1152, kEditZoomH = 1113,
        kLabelZoomV = 1126, kSliderZoomV = 1154, kEditZoomV = 1119,
        kLabelPanH = 1123, kSliderPanH = 1148, kEditPanH = 1120,
        kLabelPanV = 1124, kSliderPanV = 1150, kEditPanV = 1122,
        kButtonReset = 1230,
        // the remark label
        kGroupRemark = 33142, kEditRemark = 33137,
        kLabelRemarkX = 33140, kEditRemarkX = 33144,
        kLabelRemarkY = 33141, kEditRemarkY = 33143,
        kLabelRemarkWidth = 33139, kEditRemarkWidth = 33146,
        kLabelRemarkHeight = 33138, kEditRemarkHeight = 33145,
        kButtonRemarkFont = 33147, kButtonRemarkForeground = 33148, kButtonRemarkBackground = 33149,
        kButtonRemarkOk = 33150,
        kLabelBackMode = 33123, kDropBackMode = 0xFF73,
        kLabelForeMode = 33136, kDropForeMode = 0xFF75,
    };
    using FontChooser = std::function<std::optional<QFont>(const QFont &initial)>;
    using ColourChooser = std::function<std::optional<QColor>(const QColor &initial)>;

    CLayerInfoDlg(LayerList &layers, const InputTable &inputs, const OutputTable &outputs, QWidget *parent = nullptr);

    // What the panel needs of the program: the one picture upload, the busy
    // display, the operator's answers and the login.
    void SetUploadChannel(BitmapUploadChannel *channel) { m_uploads = channel; }
    void SetBusyPoster(std::function<void(bool busy)> post) { m_postBusy = std::move(post); }
    void SetMessageAsker(MessageAsker ask) { m_ask = std::move(ask); }
    void SetChangeGuard(std::function<bool()> guard) { m_mayChange = std::move(guard); }
    void SetFontChooser(FontChooser choose) { m_chooseFont = std::move(choose); }
    void SetColourChooser(ColourChooser choose) { m_chooseColour = std::move(choose); }

    // The layer shown everywhere; null: nothing. Another layer than the one
    // shown also fills the remark editor; the same one keeps its typing.
    void ShowLayer(const _LAYER_INFO *layer);
    // After a keyboard nudge: the position only.
    void SetLayerValues(const _LAYER_INFO *layer);
    // The inputs changed: the source list is built again.
    void RefreshSourceList();
    void ApplyLanguage();
    void EnableControls(bool on);
    void UpdatePanEnable(bool on);
    // The number in the layer edit (id + 1), 0 when none is shown.
    int ShownLayerNumber() const;

    // Edits, sliders and buttons.
    void ApplyHPos();
    void ApplyVPos();
    void ApplyWidth();
    void ApplyHeight();
    void ApplyZoomH();
    void ApplyZoomV();
    void ApplyPanH();
    void ApplyPanV();
    void ApplyTransparency();
    void OnReset();
    void OnSourceSelected(int index);
    CDropButton &SourceList() const { return *m_dropSource; }

    // The remark label.
    void MeasureRemarkText();
    void OnRemarkFont();
    void OnRemarkColour(bool foreground);
    void OnRemarkOk();
    bool RemarkUploading() const { return m_bRemarkUploading; }
    RemarkGeometry RemarkGeometryShown() const;
    QFont RemarkFont() const { return m_remarkFont; }
    std::uint32_t RemarkForeground() const { return m_remarkForeground; }
    std::uint32_t RemarkBackground() const { return m_remarkBackground; }
    std::uint8_t RemarkMode(bool foreground) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    QLabel *AddLabel(int id, const QString &text, const QRect &rect);
    CMyEdit *AddEdit(int id, const QRect &rect);
    CSmartEdit_bmpSlider *AddSliderPair(int sliderId, int editId, const QRect &slider, const QRect &edit);
    oRealEdit *AddRemarkEdit(int id, int maximum, int minimum, const QRect &rect);
    CGdipButton *AddButton(int id, const QString &text, const QRect &rect, int picture);
    void InitDropLists();
    void FillModeList(CDropButton *drop, int defaultIndex);
    _LAYER_INFO *ShownRecord() const;
    int EditInt(int id) const;
    double EditReal(int id) const;
    void SetLayerField(int value, int type, int editId);
    void ApplyZoom(int editId, int type, int panEditId, int panType);
    void ApplyPan(int editId, int type);
    void ReformatReal(int editId);
    void RunEditAction(int editId);
    void FillRemark(const _LAYER_INFO &layer);
    void RemarkFinished(BitmapUploadOutcome outcome);
    void Tell(const QString &key);
    void ApplyRemarkLook();

    LayerList &m_layers;
    const InputTable &m_inputs;
    const OutputTable &m_outputs;
    _LAYER_INFO m_shown;
    bool m_bShown = false;
    CDropButton *m_dropSource = nullptr;
    CDropButton *m_dropBackMode = nullptr;
    CDropButton *m_dropForeMode = nullptr;
    CMyEdit *m_editRemark = nullptr;
    QFont m_labelFont;
    QFont m_remarkFont;
    std::uint32_t m_remarkForeground = 0x0000FF;
    std::uint32_t m_remarkBackground = 0x000000;
    bool m_bRemarkUploading = false;
    BitmapUploadChannel *m_uploads = nullptr;
    std::function<void(bool)> m_postBusy;
    MessageAsker m_ask;
    std::function<bool()> m_mayChange;
    FontChooser m_chooseFont;
    ColourChooser m_chooseColour;
};

} // namespace slate
