#pragma once

#include "controls/ControlIdMap.h"
#include "outputs/MpipLayoutEditor.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QScrollBar;

namespace slate {

class CButtonST;
class CGdipButton;
class CMpipLayerInfoDlg;
class InputTable;
class OutputTable;

// The multi-preview layout editor panel of the work area: the multi-preview
// outputs in a column of ports with their input boxes, the layout picker,
// and the 600 x 450 canvas on which the windows of the selected port are
// shown and, in the user layout, placed with the mouse; "Set" sends them.
// What it decides is MpipLayoutEditor's; this window lays out, paints and
// passes the operator's mouse on.
class CMPIPDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 160,
        kButtonSet = 1179,
        kButtonClose = 32915,
        kMenuDeleteInputPort = 32833,
        kMenuAddPreview = 32841,
        kMenuDeletePreview = 32844,
        kMenuProperty = 32846,
    };
    static constexpr int kPortsPerPage = 8;
    static constexpr int kPortPageButtonIds[5] = {1204, 1208, 1211, 1213, 1216};
    static constexpr int kTypePageButtonIds[3] = {1219, 1222, 1225};

    struct Services {
        OutputCommandSender send;
        // The layers that show a source carry the port's name.
        std::function<void(PortId output, PortId source)> setMpipPort;
        // The work area shows the multi-preview view.
        std::function<void()> enterPreviewView;
        // A message to the operator.
        std::function<void(QWidget *owner, const QString &text)> tell;
    };

    // With an editor of its own.
    CMPIPDlg(OutputTable &outputs, const InputTable &inputs, Services services, QWidget *parent = nullptr);
    // On the work area's editor, which outlives it and keeps what it was told.
    CMPIPDlg(MpipLayoutEditor &editor, OutputTable &outputs, const InputTable &inputs, Services services,
             QWidget *parent = nullptr);
    ~CMPIPDlg() override;

    MpipLayoutEditor &Editor() { return m_editor; }
    CMpipLayerInfoDlg *PropertiesDlg() const { return m_pPropertiesDlg; }

    void SetPortCount(int count);
    void RelayoutControls();
    void ApplyLanguage();
    // The model was emptied.
    void Reset();
    // A window reported by the processor or read from a project.
    void OnPreviewWindowReply(const _MPIP_WINDOW &window);
    void UpdateWindowRect(const _MPIP_WINDOW &window);
    // A source tile dragged over (null: feedback only) or dropped at a global point: 1 when taken.
    int DropSource(const _PORT_INFO *source, QPoint globalPoint);
    // A tile clicked in the multi-preview view: the selected window shows it.
    void DropInput(const _PORT_INFO &input);
    void OnSet();

    // Below this width the panel scrolls sideways: the editor, four picker
    // columns and the port strip side by side.
    static constexpr int kLayoutWidth = 1270;
    QSize sizeHint() const override;
    QScrollBar *ScrollBar() const { return m_scrollBar; }

    // Geometry the tests and the screenshots click, in the panel's own
    // coordinates while it is not scrolled (the layout's).
    QRect PortRect(int port) const;
    QRect InputBoxRect(int port) const;
    QRect LayoutBoxRect(int code) const; // the picture; empty when not on the current page
    int PortPage() const { return m_portPage; }
    int TypePage() const { return m_typePage; }
    CButtonST *SetButton() const { return m_btnSet; }
    CButtonST *PortPageButton(int page) const;
    CButtonST *TypePageButton(int page) const;
    void ShowPortPage(int page);
    void ShowTypePage(int page);
    // The context-menu actions, as the menu runs them.
    void OnMenuCommand(int id);

signals:
    void buttonStateChanged(bool released);
    void panelClosed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CMPIPDlg(std::unique_ptr<MpipLayoutEditor> own, MpipLayoutEditor *shared, OutputTable &outputs,
             const InputTable &inputs, Services services, QWidget *parent);
    QString Text(const char *english, const char *chinese, const char *russian) const;
    void LayoutPortPages();
    void LayoutPicker();
    void UpdateSetButton();
    PortId PortOutputId(int port) const;
    bool PortOnPage(int port) const { return port / kPortsPerPage == m_portPage; }
    void LoadPictures();
    void PaintWindows(QPainter &painter);
    void PaintPorts(QPainter &painter);
    void PaintPicker(QPainter &painter);
    // Where the column headings over the ports and the layout picker's label are drawn.
    QRect PortColumnLabelRect() const;
    QRect InputColumnLabelRect() const;
    QRect PickerLabelRect() const;
    // The laid-out width and height: at least kLayoutWidth wide, above the scroll bar.
    int LayoutWidth() const;
    int LayoutHeight() const;
    // A point of the panel in the layout, and a rectangle of the layout repainted.
    QPoint ToLayout(QPoint p) const { return p + QPoint(m_scrollX, 0); }
    void UpdateLayoutRect(const QRect &r) { update(r.translated(-m_scrollX, 0)); }
    void OnScrolled(int value);

    OutputTable &m_outputs;
    const InputTable &m_inputs;
    Services m_services;
    std::unique_ptr<MpipLayoutEditor> m_ownEditor;
    MpipLayoutEditor &m_editor;
    CMpipLayerInfoDlg *m_pPropertiesDlg = nullptr;
    CButtonST *m_btnSet = nullptr;
    CGdipButton *m_btnClose = nullptr;
    std::vector<CButtonST *> m_portPageButtons; // as many as the ports need
    std::array<CButtonST *, 3> m_typePageButtons{};
    int m_portPage = 0;
    int m_typePage = 1;
    int m_typesPerPage = 24;
    int m_typePageCount = 3;
    std::array<QRect, kMpipLayoutCount> m_checkRects{};
    std::array<QRect, kMpipLayoutCount> m_pictureRects{};
    std::array<QImage, kMpipLayoutCount> m_pictures{};
    QRect m_pageLabel;
    int m_stripLeft = 0; // R: the left edge of the port column's title strip
    int m_contextPort = -1;
    QScrollBar *m_scrollBar = nullptr;
    int m_scrollX = 0;
    bool m_picturesLoaded = false;
    QImage m_background, m_checkIn, m_checkOut, m_arrow;
    QImage m_scaledBackground;
    QString m_strTitle, m_strPage, m_strPortColumn, m_strInputColumn, m_strPicker;
};

} // namespace slate
