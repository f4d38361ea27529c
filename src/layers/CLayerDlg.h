#pragma once

#include "device/tables/LayerInfo.h"
#include "layers/LayerList.h"
#include "layers/LayerRowTexts.h"

#include <QColor>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;

namespace slate {

class CGdipButton;
class CListCtrlCl;

// The layer list panel: the 432 layer slots as the 432 rows of one list, a
// view of the work area's layer list (LayerList), built when first opened.
// The operator selects a layer, edits its window and transparency in place,
// picks its source, switches it on or off, chooses its border colour, nudges
// it with the arrow keys and drags rows to restack layers or a closed row
// onto the canvas to open it.
class CLayerDlg : public QWidget {
    Q_OBJECT
public:
    enum : int { kDialogId = 114, kListId = 1069, kButtonClose = 32913 };
    using ColourChooser = std::function<std::optional<QColor>(const QColor &initial)>;

    // Shows the layers as the list holds them now, and follows it.
    explicit CLayerDlg(LayerList &layers, QWidget *parent = nullptr);
    ~CLayerDlg() override;

    LayerList &Layers() const { return m_layers; }
    CListCtrlCl &list() const { return *m_list; }
    QString Title() const { return m_strTitle; }

    void SetColourChooser(ColourChooser choose) { m_chooseColour = std::move(choose); }
    void ApplyLanguage();

    // The row of a layer shows its record again.
    void RefreshRow(int id);
    // Selects a layer's row (the canvas selected its item); -1 clears nothing.
    void SelectLayerRow(int id);

    // --- operations of the list's cells (the list control's messages)
    // A number typed into columns 2-6; false when refused (a width or height
    // of 0 or less), the cell then shows the record again.
    bool OnListCellEdited(int row, int column);
    // The picker's entry: PortId x 10 + area; 0xFFFF ("N/A") closes the source.
    void OnListSourceSelect(std::uint32_t data, int row);
    // Double-click on the on/off or border cell.
    void OnListDblClk(int row, int column);
    // The click or focus on a row: the layer becomes selected everywhere.
    void OnListClick(int row);
    // A row drag released over the list at `dropRow` (-1 none).
    void DropRowOnList(int dragRow, int dropRow);

signals:
    // The panel was closed by its button (it only hides).
    void panelClosed();
    // Closed or minimised (released), or restored while shown: the
    // navigation bar's layer list button follows.
    void buttonStateChanged(bool released);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows for the list's layout mode, each showing its record.
    void InitList();
    void ShowRow(int id);
    // The row of a record whose source shows as `source`.
    void WriteRow(int id, const _LAYER_INFO &layer, const QString &source);
    // The rows held while the list held them, written once.
    void WriteHeldRows();
    void ShowMovedRows(int to);
    // The on/off and border cells of every row read `words` from now on.
    void RelabelStateCells(const LayerStateWords &words);
    bool HandleListKey(QEvent *event);
    bool HandleRowDrag(QEvent *event);

    LayerList &m_layers;
    CListCtrlCl *m_list = nullptr;
    CGdipButton *m_btnClose = nullptr;
    QString m_strTitle;
    // As the cells show them: an on/off or border cell holds which word it
    // shows, and reads the word here when asked for its text.
    std::shared_ptr<LayerStateWords> m_stateWords = std::make_shared<LayerStateWords>();
    bool m_bSelecting = false;
    // A held row: the record as last shown and its source's text then (the
    // input table may change before the release).
    struct HeldRow {
        _LAYER_INFO layer;
        QString source;
    };
    std::vector<std::optional<HeldRow>> m_heldRows; // by id
    // What each row was last written from, forgotten when anything else
    // writes into the row: a row that would show the same is not written.
    std::vector<std::optional<HeldRow>> m_shownRows; // by row
    ColourChooser m_chooseColour;
    // Row drag.
    int m_nPressRow = -1;
    QPoint m_pressPoint;
    bool m_bDragging = false;
};

} // namespace slate
