#pragma once

#include "controls/ControlIdMap.h"
#include "outputs/OutputInfoModel.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

class QLineEdit;
class QScrollArea;

namespace slate {

class CBitmapSlider;
class CButtonST;
class CGdipButton;
class CMyEdit;
class CPaintDlg;
class CSmartEdit_bmpSlider;
class CSxGroupBox;

// The work-area panel "Output Information": 80 tiles on five pages, one per
// screen number, and for the selected screen its wall rectangle, brightness,
// contrast and time adjustment, each sent to the processor at once. Dragging
// a screen's tile onto an empty tile copies the screen under that number;
// dragging an empty tile onto the canvas starts a new screen. Below its
// caption everything scrolls when the panel is shorter than its content (a
// small screen).
class CLEDWndInfoDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 125,
        kButtonClose = 1166,
        kStaticReso = 1132,
        kStaticLeft = 1041,
        kStaticTop = 1043,
        kStaticWidth = 1039,
        kStaticHeight = 1040,
        kEditReso = 1031,
        kEditLeft = 1021,
        kEditTop = 1026,
        kEditWidth = 1038,
        kEditHeight = 1034,
        kEditName = 1145,
        kGroupLevels = 1343,
        kStaticBrightness = 1143,
        kStaticContrast = 1144,
        kStaticTime = 33084,
        kSliderBrightness = 1137,
        kSliderContrast = 1138,
        kSliderTime = 33083,
        kEditBrightness = 1115,
        kEditContrast = 1118,
        kEditTime = 33085,
        kButtonDownload = 1167,
        kButtonReset = 1342,
    };
    static constexpr std::array<int, kOutputPageCount> kPageButtons{32879, 32874, 32880, 32877, 33088};
    static constexpr int kMinimumScrolledHeight = 300;

    CLEDWndInfoDlg(OutputTable &outputs, CPaintDlg *canvas, OutputCommandSender send, QWidget *parent = nullptr);

    OutputInfoModel &Model() { return m_model; }
    // The scrolled part below the caption: edits, levels, tiles and page
    // buttons. Tile rectangles and the "Select All" item are in its coordinates.
    QWidget *Page() const { return m_page; }
    QScrollArea *Scroller() const { return m_scroller; }
    QString Title() const { return m_strTitle; }

    // Tile rectangles and the "Select All" item from the levels group box.
    void LayoutTiles();
    QRect TileRect(int position) const { return m_tileRects[std::size_t(position)]; }
    QRect TileArea() const;
    QRect SelectAllRect() const { return m_rcSelectAll; }
    // Where the "select all" text is drawn beside its box.
    QRect SelectAllTextRect() const;
    // The screen's values in the edits; its tile becomes the selected one.
    void ShowOutput(const _SCREEN_INFO *screen);
    // Every screen went: no tile is selected.
    void ClearSelection();
    void ApplyLanguage();
    void ShowPage(int page);
    // Reads a level edit, clamps it and applies it (0 brightness, 1 contrast, 3 time).
    void SendOutputAdjust(OutputAdjustKind kind);
    void OnReset();

    // --- mouse on the tiles (tests drive these as the events do); `point` on the page
    void PressAt(QPoint point);
    void MoveTo(QPoint globalPoint);
    void ReleaseAt(QPoint globalPoint);
    bool Dragging() const { return m_dragTile.has_value(); }

signals:
    // Closed or minimised (released), or restored while shown.
    void buttonStateChanged(bool released);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void PlaceControls();
    void ApplyWallEdit(int editId);
    // entered: by Enter, which sends the value even when unchanged; left
    // unchanged, the edit sends nothing.
    void ApplyLevelEdit(int editId, bool entered);
    bool PageEvent(QEvent *event);
    std::optional<int> TileUnder(QPoint point) const;
    bool OnShownPage(QPoint globalPoint) const;
    bool OverCanvas(QPoint globalPoint) const;
    void PaintPage();
    void DrawTiles(QPainter &painter);

    OutputInfoModel m_model;
    CPaintDlg *m_pCanvas;
    std::array<QRect, kOutputTilesPerPage> m_tileRects{};
    QRect m_rcSelectAll;
    std::optional<int> m_dragTile;
    QString m_strTitle;
    QString m_strSelectAll;
    QFont m_font;
    QFont m_fontBold;
    // The pictures of the tiles and of the select-all box, read at the first paint.
    QImage m_tilesPicture;
    QImage m_checkedPicture;
    QImage m_uncheckedPicture;
    bool m_picturesRead = false;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_page = nullptr;
    int m_pageHeight = 0; // the content's own height, which a shorter panel scrolls
    CGdipButton *m_btnClose = nullptr;
    CSxGroupBox *m_groupLevels = nullptr;
    std::array<CGdipButton *, kOutputPageCount> m_pageButtons{};
    CButtonST *m_btnDownload = nullptr;
    CButtonST *m_btnReset = nullptr;
};

} // namespace slate
