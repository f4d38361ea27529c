#pragma once

#include "inputs/InputAreaRects.h"
#include "inputs/InputList.h"
#include "inputs/InputSignalEditor.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QScrollBar;

namespace slate {

class CGdipButton;
class CIPSIGNALINFODlg;
struct _PORT_INFO;
struct _SIGNAL_INFO;

// The input list panel: every input of the processor as hand-drawn cells on
// a scrolling canvas (one per input, one more per area or half), a click on
// a cell opens the input in the signal panel, which the list owns.
class CIPInfoDlg : public QWidget {
    Q_OBJECT
public:
    enum : int { kDialogId = 122, kButtonClose = 32914 };
    struct Hooks {
        std::function<void(std::uint16_t id, const CommandFrame::Params &params)> send;
        std::function<void(const LayerAreaRefresh &refresh)> refreshLayers;
        std::function<void()> refreshFourKLayers;
        std::function<void(const _PORT_INFO &port)> refreshSourceTiles;
        std::function<void(PortId input)> refreshPreviews;
    };

    CIPInfoDlg(InputTable &inputs, Hooks hooks, QWidget *parent = nullptr);
    ~CIPInfoDlg() override;

    CIPSIGNALINFODlg *SignalDlg() const { return m_pSignalDlg; }
    InputList &List() { return m_list; }
    QString Title() const { return m_strTitle; }
    bool ScrollShown() const { return m_bScrollShown; }
    QScrollBar *ScrollBar() const { return m_vBar; }
    // Shown when the panel is narrower than its cells (a small screen).
    QScrollBar *HorizontalScrollBar() const { return m_hBar; }

    // A port report: once the list is complete the cells are laid out.
    void LayoutInputCells(const _PORT_INFO &port);
    // The scroll range from the cells there are (nothing while the table is empty).
    void LayoutRects();
    void ClearCellRects();
    // The port reports stay while the rest of the processor's data is
    // cleared: the cells of a complete list are laid out again.
    void RelayoutCells();
    // A signal report (or a project's signal section) for one input.
    void RefreshInput(const _SIGNAL_INFO &report);
    // The canvas's "Input Setting" on a layer of that source and quarter.
    void ShowInputSignal(PortId input, int area);
    // The layers of an input (and quarter) learn the part of the picture they show.
    void GetInputAreaRect(PortId input, int area);
    void ApplyLanguage();
    // A click on the list's client area (tests click the same way).
    void ClickAt(QPoint clientPoint);
    // Where a cell is drawn now, in client pixels.
    QRect CellClientRect(int cell) const;
    // As wide as its cells and the line beside them: beside the navigation
    // bar the list is widened into the room the screen has, up to this.
    QSize sizeHint() const override;

signals:
    void buttonStateChanged(bool released);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SetScrollRange(const EdgeRect &content);
    QPoint ScrollPos() const;
    const QImage &Picture(const QString &file);
    void DrawCell(QPainter &p, const InputCell &cell, const EdgeRect &r);
    void ShowSignalPanel();

    InputTable &m_inputs;
    Hooks m_hooks;
    CIPSIGNALINFODlg *m_pSignalDlg = nullptr;
    InputList m_list;
    QScrollBar *m_vBar = nullptr;
    QScrollBar *m_hBar = nullptr;
    CGdipButton *m_btnClose = nullptr;
    bool m_bScrollShown = false;
    bool m_bHScrollShown = false;
    QString m_strTitle;
    QFont m_fontCell;
    QPixmap m_backgroundPixmap;
    QImage m_refImage;
    QHash<QString, QImage> m_pictures; // loaded once, on first use
};

} // namespace slate
