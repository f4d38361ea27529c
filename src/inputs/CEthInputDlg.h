#pragma once

#include "controls/ControlIdMap.h"
#include "controls/StretchedPicture.h"
#include "inputs/EthInputState.h"

#include <QImage>
#include <QFont>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QTableWidget;
class QTextEdit;
class QTimer;

namespace slate {

class CButtonST;
class CGdipButton;
class JobQueue;
class CMyEdit;

// The Ethernet input boards panel: for each Ethernet input port its name,
// address and mask; for the selected port the board's picture layout with
// the camera of each cell, the layout buttons, the camera list with the
// cameras' accounts, and the log of the port's status reports. What it knows
// and says to the boards is EthInputBoards; this window shows it and takes
// the operator's clicks.
class CEthInputDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 32843,
        kButtonClose = 32916,
        kListId = 33000,
        kButtonImport = 33012,
        kButtonExport = 33013,
        kButtonSetSameData = 33014,
        kButtonRefresh = 33015,
        kButtonSendData = 33016,
        kButtonSavePassword = 33086,
        kLogId = 32989,
        kPortEditId = 0xEFFF,
        kCellEditId = 0xEFFE,
        kMenuConnect = 32870,
        kTimerOperation = 10,
        kTimerRefresh = 2560,
    };
    static constexpr int kOperationTimeoutMs = 30000;
    static constexpr int kRefreshMs = 5000;

    using Services = EthInputState::Services;

    // With a state of its own (the camera list written on jobs).
    CEthInputDlg(JobQueue &jobs, Services services, QWidget *parent = nullptr);
    // On the program's state, which outlives it.
    explicit CEthInputDlg(EthInputState &state, QWidget *parent = nullptr);
    ~CEthInputDlg() override;

    EthInputState &State() { return m_state; }
    EthInputBoards &Boards() { return m_state.Boards(); }
    QTableWidget *List() const { return m_list; }
    QTextEdit *Log() const { return m_log; }
    QString Title() const { return m_strTitle; }

    // --- the program's calls
    void ApplyLanguage();
    void LayoutCells();
    // The cursor a source dragged from the sources panel asks for over this
    // panel; none where the panel is not shown.
    std::optional<Qt::CursorShape> HoverCellHitTest(QPoint screenPoint) const;

    // --- buttons and commands
    void OnImportWorkbook();
    void OnExportWorkbook();
    void OnSendData();
    void OnSetSameData();
    void OnRefresh();
    void OnSavePassword();
    void OnConnectCamera(int cell);
    void OnTimer(int timerId);
    bool IsTimerActive(int timerId) const;
    bool Waiting() const { return m_bWaiting; }

    // --- the list and the edits
    void RefreshDeviceList();
    void OnListDoubleClick(int row, int column);
    void OnListEdit();
    void OpenPortEdit(int port, bool mask);
    CMyEdit *PortEdit() const { return m_portEdit; }
    CMyEdit *CellEdit() const { return m_cellEdit; }
    // The rows whose check box is set, by camera byte.
    std::vector<std::uint8_t> CheckedCameras() const;

    // --- geometry, client coordinates
    QRect GridRect() const { return m_rcGrid; }
    QRect PortRect(int j) const { return m_rcPorts[std::size_t(j)]; }
    QRect IpRect(int j) const { return m_rcIps[std::size_t(j)]; }
    QRect MaskRect(int j) const { return m_rcMasks[std::size_t(j)]; }
    QRect CellRect(int i) const { return m_rcCells[std::size_t(i)]; }
    // The font of the camera cells' texts: every text fits its cell.
    QFont CellFont();
    QRect IndicatorRect(int k) const { return m_rcIndicators[std::size_t(k)]; }
    QRect PictureRect(int k) const { return m_rcPictures[std::size_t(k)]; }
    QRect SelectAllRect() const { return m_rcSelectAll; }
    bool SelectAll() const { return m_bSelectAll; }
    const QImage &LayoutPicture(int k) const { return m_layoutPictures[std::size_t(k)]; }
    // The font of the port strip's labels and addresses: Arial 16 bold, made
    // smaller until "Subnet Mask:" and the widest address fit their places.
    QFont PortTextFont() const;
    // Where the "Select All" text is drawn, right of its box.
    QRect SelectAllTextRect() const;

signals:
    void buttonStateChanged(bool released);
    void panelClosed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EnterWait();
    void LeaveWait();
    void StartTimer(int timerId, int ms);
    void KillTimer(int timerId);
    void SetCellLayout(int type);
    void SelectPortAt(int port);
    void ShowStatusHistory();
    void AppendLogLine(const QString &line);
    void Tell(const QString &text);
    QString Lang(const char *english, const char *chinese, const char *russian) const;
    QString OnOffText(bool on) const;
    void PaintPorts(QPainter &painter);
    void PaintCells(QPainter &painter);
    void PaintLayoutButtons(QPainter &painter);
    void ComputePortRects();
    void CommitCellEdit();
    void CommitPortEdit();
    void HideEdits();
    void CommitOpenCellEdit();
    // The state's ports were set up anew: the selected port shown.
    void OnPortsChanged();
    void ShowSelectedPort();

    CEthInputDlg(std::unique_ptr<EthInputState> own, EthInputState *shared, QWidget *parent);

    std::unique_ptr<EthInputState> m_ownState;
    EthInputState &m_state;
    std::function<QString(bool save, const QString &caption, const QString &filter)> m_pickFile;
    CGdipButton *m_btnClose = nullptr;
    QTableWidget *m_list = nullptr;
    QTextEdit *m_log = nullptr;
    std::array<CButtonST *, 6> m_buttons{};
    CMyEdit *m_portEdit = nullptr;
    CMyEdit *m_cellEdit = nullptr;
    QTimer *m_operationTimer = nullptr;
    QTimer *m_refreshTimer = nullptr;

    QString m_strTitle;
    QString m_strNotReady;
    QString m_strIpLabel;
    QString m_strMaskLabel;
    QString m_strSelectAll;
    QString m_strNoCamera;
    QString m_strSignalOff;
    QString m_strCameraOn;
    QString m_strCameraOff;
    QStringList m_columnTitles;
    QImage m_background;
    StretchedPicture m_stretchedBackground;
    QImage m_checkIn;
    QImage m_checkOut;
    std::array<QImage, EthInputBoards::kLayoutButtons> m_layoutPictures;

    QRect m_rcPortStrip;
    QRect m_rcGrid;
    std::array<QRect, EthInputBoards::kMaxPorts> m_rcPorts{};
    std::array<QRect, EthInputBoards::kMaxPorts> m_rcIps{};
    std::array<QRect, EthInputBoards::kMaxPorts> m_rcMasks{};
    std::array<QRect, kEthLayoutCells> m_rcCells{};
    std::array<QRect, EthInputBoards::kLayoutButtons> m_rcIndicators{};
    std::array<QRect, EthInputBoards::kLayoutButtons> m_rcPictures{};
    QRect m_rcSelectAll;
    bool m_bSelectAll = false;
    bool m_bWaiting = false;

    int m_editMode = -1; // 0 user name, 1 password, 3 port address, 4 port mask
    int m_editPort = -1;
    int m_editRow = -1;
    int m_contextCell = -1;
    int m_listPort = -1; // the port the camera list shows
};

} // namespace slate
