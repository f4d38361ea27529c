/*
 * Shows the Ethernet input boards in a frameless tool panel: each port with its address and mask,
 * a camera grid for the selected port, that port's camera account list with six action buttons,
 * and a status log. Operator actions go to the boards object that Boards() returns or to the
 * EthInputState, whose signals trigger a relayout, a list refill or a repaint. LayoutCells derives
 * every rectangle from the panel's size, ComputePortRects and SetCellLayout fill in the port and
 * cell places, and the paint and mouse handlers read those same rectangles. One line edit at a
 * time overlays a list cell or a port address; m_editMode records which (0 user, 1 password, 3
 * address, 4 mask, -1 none) until a list click or Enter commits it, or Escape drops it. EnterWait
 * and LeaveWait bracket an operation with the panel disabled and a timeout timer running.
 */
#include "inputs/CEthInputDlg.h"

#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "controls/DarkStyleSheets.h"
#include "controls/LanguageRelabel.h"
#include "controls/PaintedText.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/tables/TextTables.h"
#include "inputs/EthAddressText.h"
#include "platform/ProgramFolder.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>

namespace slate {

namespace {

// The panel's colours as COLORREF values, turned into QColor by ColorFromRef wherever they are
// drawn.
constexpr COLORREF kOrange = 0x009CEF;
constexpr COLORREF kText = 0xD5D5D5;
constexpr COLORREF kSeparator = 0x141414;
constexpr COLORREF kSelectAllText = 0x1EFAFF;
// The strip at the top right whose left edge ComputePortRects uses as the origin of every port's
// place.
constexpr int kPortStripWidth = 305;
// Column 0 items hold their camera byte under this role, as an int; RefreshDeviceList,
// CheckedCameras and the edit handlers read it back and cut it to std::uint8_t.
constexpr int kCameraRole = Qt::UserRole;
// The camera's state behind the on/off column's text, for a relabelling.
constexpr int kOnRole = Qt::UserRole + 1;
// The fourth column, the only one ApplyLanguage relabels in place.
constexpr int kColumnOnOff = 3;

// The status log keeps the newest lines only.
constexpr int kLogLines = 500;

// The starting height for the bold panel font; FittedPanelFont shrinks from here to a floor of 8.
constexpr int kPanelFontHeight = 16;
// The template's "MS Shell Dlg" 8: the list and the buttons.
constexpr int kControlFontHeight = 13;
// Each account button's width; FittedButtonFont measures its caption against this less the 2-pixel
// frame.
constexpr int kButtonWidth = 78;
// What the layout buttons, the list and the port strip take at the right,
// with the gap before them; the grid has what is left.
constexpr int kRightColumnsWidth = 744;
// Lower bound of the grid's width in LayoutCells, and part of the minimum panel width: 10 + 300 +
// 744 = 1054.
constexpr int kGridMinWidth = 300;
// The account list's buttons whole and a few lines of the log, and the panel
// inside the work area of a 1366 x 768 screen (597 pixels between the menu
// bar and the band in Chinese, whose menu bar is taller); the list gives up
// height first.
constexpr int kPanelMinimumHeight = 570;
// Upper bound of the list's height; the lower bound in LayoutCells, 6 × (32 + 10) = 252, keeps the
// six buttons beside it whole.
constexpr int kListHeight = 400;
constexpr int kListBottomMargin = 11;
constexpr int kButtonHeight = 32;
// Icon ids handed to CButtonST::SetIcon through kButtonIcons.
constexpr int kIconWorkbook = 32866;
constexpr int kIconRefresh = 32867;
// Per button, in the order of m_buttons; 0 for none.
constexpr std::array<int, 6> kButtonIcons{kIconWorkbook, kIconWorkbook, 0, 0, kIconRefresh, 0};

// The bold panel font at its full 16-pixel height, used where nothing needs fitting.
QFont PanelFont() { return SkinFont(kPanelFontHeight, QFont::Bold); }

// The control font, made smaller until the caption, laid out as the button
// lays it out (wrapped at its blanks), keeps a margin inside the face.
QFont FittedButtonFont(const QString &caption, bool hasIcon)
{
    // The width the icon takes from the face, with its gap to the caption.
    constexpr int kIconPlace = 16 + 3;
    constexpr int kMargin = 4;
    // The face inside the frame: 57 × 30 with an icon (78 − 2 − 19), 76 × 30 without.
    const QRect face(0, 0, kButtonWidth - 2 - (hasIcon ? kIconPlace : 0), kButtonHeight - 2);
    // The loop ends only by returning; the height floor of 8 guarantees it does.
    for (int height = kControlFontHeight;; --height) {
        const QFont font = SkinFont(height);
        const QRect needed = QFontMetrics(font).boundingRect(face, Qt::AlignCenter | Qt::TextWordWrap, caption);
        // A caption fits within 2 × 4 pixels of the face's width and 4 pixels of its height, e.g.
        // 68 × 26 without an icon; at height 8 the font is returned whether it fits or not.
        if ((needed.width() <= face.width() - 2 * kMargin && needed.height() <= face.height() - kMargin)
            || height <= 8)
            return font;
    }
}

// The panel font, made smaller until every text fits the width.
QFont FittedPanelFont(const QStringList &texts, int width)
{
    // Each text's horizontal advance must be within width; an empty list fits at once and gives
    // height 16, and height 8 is returned even when something still overflows.
    for (int height = kPanelFontHeight;; --height) {
        const QFont font = SkinFont(height, QFont::Bold);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(texts.begin(), texts.end(),
                                      [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; });
        if (fits || height <= 8)
            return font;
    }
}

// Room kept inside a camera cell's frame, either side of its text.
constexpr int kCellTextMargin = 6;

// Grows the rectangle by the given number of pixels on every side; a negative number shrinks it.
QRect Enlarged(const QRect &r, int by) { return r.adjusted(-by, -by, by, by); }

// The camera list dialogs' types, named in the language of the moment: the
// workbook, the older workbook (read, never written) and any file.
QString WorkbookTypes(bool withOlder)
{
    // The filters are joined with ";;", the separator QFileDialog expects; the .xlsx filter comes
    // first and so is the dialog's default.
    QStringList types{LoadLangString(u"IDS_XLSX_FILE_TYPE")};
    if (withOlder)
        types << LoadLangString(u"IDS_XLS_FILE_TYPE");
    types << LoadLangString(u"IDS_ALL_FILES_TYPE");
    return types.join(QStringLiteral(";;"));
}

} // namespace

// Builds a state of its own from the job queue and the services; the panel owns it and stops its
// export on destruction.
CEthInputDlg::CEthInputDlg(JobQueue &jobs, Services services, QWidget *parent)
    : CEthInputDlg(std::make_unique<EthInputState>(jobs, std::move(services)), nullptr, parent)
{
}

// Works on a state owned elsewhere, which must outlive the panel: m_state refers to it and the
// panel never frees it.
CEthInputDlg::CEthInputDlg(EthInputState &state, QWidget *parent) : CEthInputDlg(nullptr, &state, parent) {}

// The delegated constructor behind both: m_state refers to the shared state when one is given,
// else to the owned one, and the file picker comes from the services when they provide one.
CEthInputDlg::CEthInputDlg(std::unique_ptr<EthInputState> own, EthInputState *shared, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_ownState(std::move(own)),
      m_state(shared ? *shared : *m_ownState),
      m_pickFile(m_state.GetServices().pickFile)
{
    setObjectName(QStringLiteral("CEthInputDlg"));
    // paintEvent covers the whole rectangle with the background picture or fill, so Qt need not
    // clear behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without an injected picker the standard dialogs are used; both give an empty string on
    // cancel, which the workbook handlers treat as nothing picked.
    if (!m_pickFile)
        m_pickFile = [this](bool save, const QString &caption, const QString &filter) {
            return save ? QFileDialog::getSaveFileName(this, caption, QString(), filter)
                        : QFileDialog::getOpenFileName(this, caption, QString(), filter);
        };

    // The same image serves both of the close button's states; a click posts the panel's close
    // instead of hiding it directly.
    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    bindControl(kButtonClose, m_btnClose);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });

    // Four columns: address (with the check box), user, password and on/off.
    m_list = new QTableWidget(0, 4, this);
    m_list->setObjectName(QStringLiteral("CameraList"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // No item editing: user names and passwords are edited through m_cellEdit laid over the cell
    // on a double click.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->setFont(SkinFont(kControlFontHeight));
    m_list->horizontalHeader()->setFont(SkinFont(kControlFontHeight));
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->horizontalHeader()->setMinimumSectionSize(30);
    m_list->horizontalHeader()->setDefaultSectionSize(30);
    // The on/off column takes whatever width the three sized columns leave.
    m_list->horizontalHeader()->setStretchLastSection(true);
    // The check boxes drawn with the panel's own indicator pictures: the
    // style's dark-on-dark boxes cannot be seen on the black list.
    m_list->setStyleSheet(QStringLiteral("QTableWidget { background: #101010; color: #D5D5D5; gridline-color: #EF9C00;"
                                         " border: 1px solid #EF9C00; }"
                                         "QHeaderView::section { background: #2E2E2E; color: #D5D5D5;"
                                         " border: 1px solid #1E1E1E; }"
                                         "QTableWidget::indicator { width: 16px; height: 16px; }"
                                         "QTableWidget::indicator:unchecked { image: url(\"%1\"); }"
                                         "QTableWidget::indicator:checked { image: url(\"%2\"); }")
                              .arg(platform::programFile(QStringLiteral("Image/checkout.png")),
                                   platform::programFile(QStringLiteral("Image/checkin.png"))));
    bindControl(kListId, m_list);
    // A click on any cell commits an open edit, whichever cell it lands on.
    connect(m_list, &QTableWidget::cellClicked, this, [this](int, int) { OnListEdit(); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CEthInputDlg::OnListDoubleClick);

    // The six buttons in m_buttons order; kButtonIcons and the connections below go by the same
    // index, so the three must change together.
    const std::array<std::pair<int, const char *>, 6> buttons{{{kButtonImport, "Import"},
                                                               {kButtonExport, "Export"},
                                                               {kButtonSendData, "SendData"},
                                                               {kButtonSetSameData, "Set Same Data"},
                                                               {kButtonRefresh, "Refresh"},
                                                               {kButtonSavePassword, "保存账户密码"}}};
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        auto *button = new CButtonST(this);
        button->setText(QString::fromUtf8(buttons[k].second));
        for (int state : {1, 3, 5})
            button->SetColor(state, kOrange);
        button->SetFlat(false);
        bindControl(buttons[k].first, button);
        m_buttons[k] = button;
    }
    // Icons are set once every button exists: the two workbook buttons and Refresh get one.
    for (std::size_t k = 0; k < m_buttons.size(); ++k)
        if (kButtonIcons[k])
            m_buttons[k]->SetIcon(kButtonIcons[k]);
    connect(m_buttons[0], &QAbstractButton::clicked, this, &CEthInputDlg::OnImportWorkbook);
    connect(m_buttons[1], &QAbstractButton::clicked, this, &CEthInputDlg::OnExportWorkbook);
    connect(m_buttons[2], &QAbstractButton::clicked, this, &CEthInputDlg::OnSendData);
    connect(m_buttons[3], &QAbstractButton::clicked, this, &CEthInputDlg::OnSetSameData);
    connect(m_buttons[4], &QAbstractButton::clicked, this, &CEthInputDlg::OnRefresh);
    connect(m_buttons[5], &QAbstractButton::clicked, this, &CEthInputDlg::OnSavePassword);

    // The status log: read only and without undo history; the document's block limit drops the
    // oldest lines once 500 are held.
    m_log = new QTextEdit(this);
    m_log->setObjectName(QStringLiteral("StatusLog"));
    m_log->setReadOnly(true);
    m_log->setUndoRedoEnabled(false);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setStyleSheet(QStringLiteral("QTextEdit { background: #101010; color: #EF9C00; border: 1px solid #1E1E1E; }"));
    QFont logFont(QStringLiteral("Arial"));
    logFont.setPointSizeF(11.25); // 225 twips
    m_log->setFont(logFont);
    m_log->document()->setMaximumBlockCount(kLogLines);
    bindControl(kLogId, m_log);

    // Two single-shot timers, started and stopped only through StartTimer and KillTimer; each
    // timeout reaches OnTimer with its id.
    m_operationTimer = new QTimer(this);
    m_operationTimer->setSingleShot(true);
    connect(m_operationTimer, &QTimer::timeout, this, [this] { OnTimer(kTimerOperation); });
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { OnTimer(kTimerRefresh); });

    // A picture that fails to load stays null; the paint code checks isNull and skips it.
    m_background = LoadPngResource(106);
    // Layout pictures by index from GetShortLayoutImageName; past its 0..4 range that gives "N/A",
    // which loads as nothing.
    for (int k = 0; k < EthInputBoards::kLayoutButtons; ++k)
        m_layoutPictures[std::size_t(k)] =
            LoadPngFile(platform::programFile(QStringLiteral("Image/MPIP/") + GetShortLayoutImageName(k)));
    m_checkOut = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
    m_checkIn = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));

    // Starts at 1400 × 760; the minimum works out at 1054 × 570.
    resize(1400, 760);
    // Narrower than the other wide panels: its grid gives way (LayoutCells),
    // so it fits beside the navigation bar on a 1366 x 768 screen.
    setMinimumSize(10 + kGridMinWidth + kRightColumnsWidth, kPanelMinimumHeight);

    // What the reports changed before the panel was built shows now; later
    // reports show as they come.
    m_state.SetMessageOwner(this);
    connect(&m_state, &EthInputState::portsChanged, this, &CEthInputDlg::OnPortsChanged);
    // Open edits are hidden before the rows go, so none is left over a row that no longer exists.
    connect(&m_state, &EthInputState::portsReset, this, [this] {
        HideEdits();
        m_list->setRowCount(0);
        update();
    });
    connect(&m_state, &EthInputState::cameraListChanged, this, [this] {
        RefreshDeviceList();
        update();
    });
    connect(&m_state, &EthInputState::cellLayoutChanged, this, [this] {
        // A new layout re-derives the cell rectangles from the selected port's type; with no port
        // selected only a repaint follows.
        if (const _ETHPORT_INFO *port = Boards().Selected())
            SetCellLayout(port->type);
        update();
    });
    connect(&m_state, &EthInputState::boardsChanged, this, qOverload<>(&QWidget::update));
    connect(&m_state, &EthInputState::logLine, this, &CEthInputDlg::AppendLogLine);
    connect(&m_state, &EthInputState::waitEntered, this, &CEthInputDlg::EnterWait);
    connect(&m_state, &EthInputState::waitLeft, this, &CEthInputDlg::LeaveWait);
    // The language texts come before the first fill: OnOffText reads m_strCameraOn and
    // m_strCameraOff for every new row.
    ApplyLanguage();
    RefreshDeviceList();
    // The state may already have ports from before this panel connected to it; they are laid out
    // now rather than waiting for a report.
    if (Boards().HasPorts())
        OnPortsChanged();
}

// Only a panel with a state of its own stops its export here; a shared state is left running.
CEthInputDlg::~CEthInputDlg()
{
    // A panel on a state of its own ends its writes with it; the program's
    // state outlives the panel.
    if (m_ownState)
        m_ownState->StopExport();
}

// ---------------------------------------------------------------- ports

void CEthInputDlg::OnPortsChanged()
{
    // Port rectangles are recomputed even with no ports; everything else needs at least one.
    ComputePortRects();
    if (Boards().PortCount() == 0)
        return;
    ShowSelectedPort();
    LayoutCells();
}

// Selects the port in the boards, then re-derives the grid, the log and the list for it.
void CEthInputDlg::SelectPortAt(int port)
{
    Boards().SelectPort(port);
    ShowSelectedPort();
}

// With no port selected the layout type is 0; the log shows the selected port's history and the
// list is refilled.
void CEthInputDlg::ShowSelectedPort()
{
    SetCellLayout(Boards().Selected() ? Boards().Selected()->type : 0);
    ShowStatusHistory();
    RefreshDeviceList();
    update();
}

// The grid is n × n equal cells: 16 cells give n = 4, 9 give 3, 4 give 2, anything else 1. For a
// 600 × 450 grid with 9 cells, each is 200 × 150 and cell 4 sits at (210, 186); integer division
// leaves any remainder pixels at the right and bottom outside every cell. m_rcGrid must already be
// set, which is why LayoutCells calls this last.
void CEthInputDlg::SetCellLayout(int type)
{
    Boards().SetCellLayout(type);
    const int n = Boards().CellCount() == 16 ? 4 : Boards().CellCount() == 9 ? 3 : Boards().CellCount() == 4 ? 2 : 1;
    const int w = m_rcGrid.width() / n;
    const int h = m_rcGrid.height() / n;
    for (int i = 0; i < n * n; ++i)
        m_rcCells[std::size_t(i)] = QRect(m_rcGrid.left() + (i % n) * w, m_rcGrid.top() + (i / n) * h, w, h);
}

// ---------------------------------------------------------------- layout

void CEthInputDlg::LayoutCells()
{
    // Everything at the right is placed from the panel's right edge, so those controls keep their
    // distance from it when the panel is resized.
    const int right = width();
    for (int k = 0; k < EthInputBoards::kLayoutButtons; ++k) {
        // Layout buttons 0..3 sit in a row 90 pixels apart at y = 64; button 4 sits under the
        // first at y = 144.
        const QRect indicator = k < 4 ? QRect(right - 716 + 90 * k, 64, 16, 16) : QRect(right - 716, 80 + 64, 16, 16);
        m_rcIndicators[std::size_t(k)] = indicator;
        // Each picture is 64 × 64 at its indicator's right, centred on it: indicator 4's centre y
        // is 151, so its picture spans 120..183.
        m_rcPictures[std::size_t(k)] = QRect(indicator.left() + 16, indicator.center().y() - 31, 64, 64);
    }
    // From that, the list starts 20 pixels under the last picture: 120 + 64 + 20 = 204.
    const int listTop = m_rcPictures[4].top() + 64 + 20;
    const QRect list(right - 700, listTop, 320,
                     std::clamp(height() - listTop - kListBottomMargin, 6 * (kButtonHeight + 10), kListHeight));
    m_list->setGeometry(list);
    int top = list.top();
    for (CButtonST *button : m_buttons) {
        button->setGeometry(list.left() + 325, top, kButtonWidth, kButtonHeight);
        top += kButtonHeight + 10;
    }
    // The select-all box sits under the six buttons: 204 + 6 × 42 = 456.
    m_rcSelectAll = QRect(list.left() + 325, top, 16, 16);
    // The grid gives up width first on a narrow screen: the controls at the
    // right keep their places.
    m_rcGrid = QRect(10, 36, std::clamp(right - kRightColumnsWidth, kGridMinWidth, 600), 450);
    const int logTop = m_rcGrid.top() + m_rcGrid.height() + 20;
    // The log fills the grid's width from 20 pixels under the grid (y 506) to 10 above the bottom,
    // and never goes negative.
    m_log->setGeometry(m_rcGrid.left(), logTop, m_rcGrid.width(), std::max(0, height() - logTop - 10));
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    // ComputePortRects reads this strip, so it must be set first.
    m_rcPortStrip = QRect(right - kPortStripWidth, 0, kPortStripWidth, kPanelCaptionHeight);
    ComputePortRects();
    SetCellLayout(Boards().Selected() ? Boards().Selected()->type : 0);
}

// Places all kMaxPorts ports, whether or not they exist: each 80 × 50 port sits 60 pixels under
// the one before, and its address and mask boxes are 100 × 23, 90 pixels right of it and 27 pixels
// apart, leaving that gap for the labels.
void CEthInputDlg::ComputePortRects()
{
    const int x0 = m_rcPortStrip.left();
    const int y0 = kPanelCaptionHeight;
    for (int j = 0; j < EthInputBoards::kMaxPorts; ++j) {
        const QRect port(x0 + 30, y0 + 40 + 60 * j, 80, 50);
        m_rcPorts[std::size_t(j)] = port;
        m_rcIps[std::size_t(j)] = QRect(port.left() + 80 + 90, port.top(), 100, 23);
        m_rcMasks[std::size_t(j)] = QRect(port.left() + 80 + 90, port.top() + 27, 100, 23);
    }
}

// Every resize re-runs the whole layout.
void CEthInputDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutCells();
}

// ---------------------------------------------------------------- language

QString CEthInputDlg::Lang(const char *english, const char *chinese, const char *russian) const
{
    return m_state.Lang(english, chinese, russian);
}

// Relabels the dialog from the language files, refits each button's font to its new caption and
// sets the painted texts with the rectangles they are drawn in.
void CEthInputDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    for (std::size_t k = 0; k < m_buttons.size(); ++k)
        m_buttons[k]->setFont(FittedButtonFont(m_buttons[k]->text(), kButtonIcons[k] != 0));
    m_columnTitles = {Lang("IP Address", "IP 地址", "IP-адрес"), Lang("User", "用户名", "Логин"),
                      Lang("PassWord", "密码", "Пароль"), Lang("OnOff", "开关", "Вкл.")};
    const QString title = Lang("Ethernet Input Information", "网络输入板", "Сетевые входы");
    SetPaintedText(this, m_strTitle, title, PanelCaptionTextRect(width(), m_strTitle, title));
    // Drawn beside each port that is not ready, in the ports' column.
    QRect portColumn;
    // The union of the existing ports' outer frames, as PaintPorts draws them; it stays empty when
    // there are no ports.
    for (int j = 0; j < std::min(int(Boards().Ports().size()), int(m_rcPorts.size())); ++j)
        portColumn |= Enlarged(m_rcPorts[std::size_t(j)].united(m_rcIps[std::size_t(j)]).united(m_rcMasks[std::size_t(j)]), 2);
    SetPaintedText(this, m_strNotReady, Lang("Ethernet Input Port ", "网络输入端口正在启动", "Сетевой вход запускается"),
                   portColumn);
    // The labels and the addresses share one font, fitted to the labels: the column is drawn again.
    SetPaintedText(this, m_strIpLabel, LoadLangString(u"IDS_ETH_IP_ADDRESS"), portColumn);
    SetPaintedText(this, m_strMaskLabel, LoadLangString(u"IDS_ETH_SUBNET_MASK"), portColumn);
    SetPaintedText(this, m_strSelectAll, LoadLangString(u"IDS_ETH_SELECT_ALL"), SelectAllTextRect());
    SetPaintedText(this, m_strNoCamera, LoadLangString(u"IDS_ETH_NO_CAMERA"), m_rcGrid);
    // The leading space is the drawn text's own: it sits a little right of
    // the address above it.
    SetPaintedText(this, m_strSignalOff, QLatin1Char(' ') + LoadLangString(u"IDS_ETH_SIGNAL_OFF"), m_rcGrid);
    m_strCameraOn = LoadLangString(u"IDS_ETH_CAMERA_ON");
    m_strCameraOff = LoadLangString(u"IDS_ETH_CAMERA_OFF");
    SetTableHeadings(*m_list, m_columnTitles);
    // Only the on/off column holds a language text: relabelled in place, the
    // rows keep the operator's selection and scroll position.
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (QTableWidgetItem *state = m_list->item(r, kColumnOnOff))
            state->setText(OnOffText(state->data(kOnRole).toBool()));
    // The last column takes what the frame leaves of its 50 pixels.
    const std::array<int, 3> widths{100, 90, 80};
    for (int c = 0; c < 3; ++c)
        m_list->setColumnWidth(c, widths[std::size_t(c)]);
}

QString CEthInputDlg::OnOffText(bool on) const
{
    return on ? m_strCameraOn : m_strCameraOff;
}

// Does nothing when the services provide no ask function.
void CEthInputDlg::Tell(const QString &text)
{
    if (m_state.GetServices().ask)
        m_state.GetServices().ask(this, text, QString(), QMessageBox::Ok);
}

// ---------------------------------------------------------------- painting

void CEthInputDlg::paintEvent(QPaintEvent *)
{
    // Drawn back to front: background, then (only with ports) separators and grid frame, cells,
    // layout buttons (only with ports), ports, and the caption last.
    QPainter painter(this);
    if (m_background.isNull())
        painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    else
        m_stretchedBackground.Draw(painter, rect(), m_background);
    if (Boards().PortCount() > 0) {
        painter.setPen(QPen(ColorFromRef(kSeparator), 2));
        // One separator 20 pixels left of the ports, another 2 pixels left of the first layout
        // indicator.
        const int portLine = m_rcPorts[0].left() - 20;
        const int buttonLine = m_rcIndicators[0].left() - 2;
        painter.drawLine(portLine, 0, portLine, height());
        painter.drawLine(buttonLine, 0, buttonLine, height());
        painter.setPen(QPen(ColorFromRef(kSeparator), 1));
        painter.setBrush(Qt::NoBrush);
        // Five nested one-pixel rectangles, 0..4 pixels outside the grid, make a 5-pixel frame.
        for (int by = 0; by <= 4; ++by)
            painter.drawRect(Enlarged(m_rcGrid, by).adjusted(0, 0, -1, -1));
    }
    PaintCells(painter);
    if (Boards().PortCount() > 0)
        PaintLayoutButtons(painter);
    PaintPorts(painter);
    DrawPanelCaption(painter, width(), m_strTitle);
}

// Returns one font for all cells: the widest of the fixed texts and every assigned camera's
// address must fit within the narrowest non-empty cell less the margin; with no port or no
// non-empty cell the unfitted panel font is used.
QFont CEthInputDlg::CellFont()
{
    // Sixteen cells in a grid that gives way beside the navigation bar are
    // narrower than an address in the panel's font: one font for all cells,
    // small enough for the widest of their texts.
    const _ETHPORT_INFO *port = Boards().Selected();
    if (!port)
        return PanelFont();
    QStringList texts{m_strNoCamera, m_strSignalOff};
    int width = std::numeric_limits<int>::max();
    for (int i = 0; i < Boards().CellCount(); ++i) {
        if (m_rcCells[std::size_t(i)].isEmpty())
            continue;
        width = std::min(width, m_rcCells[std::size_t(i)].width() - kCellTextMargin);
        // Camera byte 0 marks an empty cell and adds no address.
        if (const std::uint8_t camera = port->cellCameras[std::size_t(i)])
            texts << CameraAddressText(port->addressPrefix, camera);
    }
    return width == std::numeric_limits<int>::max() ? PanelFont() : FittedPanelFont(texts, width);
}

// Each cell is framed in orange; the selected cell also gets an inner frame and draws its text in
// the text colour.
void CEthInputDlg::PaintCells(QPainter &painter)
{
    const _ETHPORT_INFO *port = Boards().Selected();
    if (!port)
        return;
    painter.setFont(CellFont());
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < Boards().CellCount(); ++i) {
        const QRect cell = m_rcCells[std::size_t(i)];
        if (cell.isEmpty())
            continue;
        const bool selected = i == Boards().SelectedCell();
        painter.setPen(ColorFromRef(kOrange));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        if (selected) {
            painter.setPen(ColorFromRef(kText));
            painter.drawRect(cell.adjusted(2, 2, -3, -3));
        }
        painter.setPen(ColorFromRef(selected ? kText : kOrange));
        const std::uint8_t camera = port->cellCameras[std::size_t(i)];
        const QString text = camera ? CameraAddressText(port->addressPrefix, camera) : m_strNoCamera;
        // The address is drawn in a 30-pixel band centred a quarter of the way down the cell, and
        // the signal-off text in a band 50 pixels below it: for a cell 150 high at y 36, the bands
        // are 58..87 and 108..137.
        const int centre = cell.top() + cell.height() / 4;
        painter.drawText(QRect(cell.left(), centre - 15, cell.width(), 30), Qt::AlignCenter, text);
        // Signal off is only shown for an assigned camera on a port with a camera list that the
        // boards report as off.
        if (camera && !port->cameraBytes.empty() && Boards().CameraOff(camera))
            painter.drawText(QRect(cell.left(), centre + 35, cell.width(), 30), Qt::AlignCenter, m_strSignalOff);
    }
}

void CEthInputDlg::PaintLayoutButtons(QPainter &painter)
{
    for (int k = 0; k < EthInputBoards::kLayoutButtons; ++k) {
        // The chosen layout button shows the checked picture, all others the unchecked one.
        const QImage &indicator = k == Boards().LayoutButton() ? m_checkIn : m_checkOut;
        if (!indicator.isNull())
            painter.drawImage(m_rcIndicators[std::size_t(k)].topLeft(), indicator);
        if (!m_layoutPictures[std::size_t(k)].isNull())
            painter.drawImage(m_rcPictures[std::size_t(k)], m_layoutPictures[std::size_t(k)]);
    }
}

// Per port: outline, inner frame when selected, name from the services (or "N/A"), and the frame
// around port and boxes; a ready port then shows its address and mask with right-aligned labels in
// the gap, while any other port shows the not-ready text, wrapped, over the space right of the
// port.
void CEthInputDlg::PaintPorts(QPainter &painter)
{
    if (!Boards().HasPorts())
        return;
    const QFont nameFont = PanelFont();
    const QFont textFont = PortTextFont();
    painter.setBrush(Qt::NoBrush);
    const auto &ports = Boards().Ports();
    for (int j = 0; j < int(ports.size()); ++j) {
        const _ETHPORT_INFO &port = ports[std::size_t(j)];
        const QRect r = m_rcPorts[std::size_t(j)];
        const QRect ip = m_rcIps[std::size_t(j)];
        const QRect mask = m_rcMasks[std::size_t(j)];
        painter.setPen(ColorFromRef(kOrange));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (j == Boards().SelectedPort()) {
            painter.setPen(ColorFromRef(kText));
            painter.drawRect(r.adjusted(2, 2, -3, -3));
        }
        painter.setPen(ColorFromRef(kOrange));
        painter.setFont(nameFont);
        const QString name = m_state.GetServices().portName ? m_state.GetServices().portName(port.portId) : QStringLiteral("N/A");
        painter.drawText(r, Qt::AlignCenter, name);
        const QRect outer = Enlarged(r.united(ip).united(mask), 2);
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
        painter.setFont(textFont);
        if (port.ready) {
            painter.drawRect(ip.adjusted(0, 0, -1, -1));
            painter.drawRect(mask.adjusted(0, 0, -1, -1));
            painter.drawText(ip, Qt::AlignCenter, FormatIpv4(port.ip));
            painter.drawText(mask, Qt::AlignCenter, FormatIpv4(port.mask));
            painter.drawText(QRect(r.right() + 1, ip.top(), ip.left() - r.right() - 3, ip.height()),
                             Qt::AlignRight | Qt::AlignVCenter, m_strIpLabel);
            painter.drawText(QRect(r.right() + 1, mask.top(), mask.left() - r.right() - 3, mask.height()),
                             Qt::AlignRight | Qt::AlignVCenter, m_strMaskLabel);
        } else {
            painter.drawText(QRect(r.right() + 1, r.top(), outer.right() - r.right() - 1, r.height()),
                             Qt::AlignCenter | Qt::TextWordWrap, m_strNotReady);
        }
    }
    // The select-all text is fitted on every paint, since its room depends on the current layout.
    painter.setFont(FittedPanelFont({m_strSelectAll}, SelectAllTextRect().width()));
    const QImage &box = m_bSelectAll ? m_checkIn : m_checkOut;
    if (!box.isNull())
        painter.drawImage(m_rcSelectAll.topLeft(), box);
    painter.setPen(ColorFromRef(kSelectAllText));
    painter.drawText(SelectAllTextRect(), Qt::AlignLeft | Qt::AlignVCenter, m_strSelectAll);
}

// From 3 pixels right of the box to 3 pixels before the port separator, 4 pixels taller on each
// side. At 1400 wide the text starts at 1043 and ends before 1102, so it is 59 wide; the width
// never goes negative.
QRect CEthInputDlg::SelectAllTextRect() const
{
    // From the box to the gap before the ports' outlines.
    const int left = m_rcSelectAll.right() + 3;
    return QRect(left, m_rcSelectAll.top() - 4, std::max(0, m_rcPorts[0].left() - 20 - 3 - left),
                 m_rcSelectAll.height() + 8);
}

// Label width is 170 − 79 − 3 = 88 pixels, and the widest dotted address must fit 96; the font
// with the smaller pixel size serves both.
QFont CEthInputDlg::PortTextFont() const
{
    // Arial 16 does not fit the 90-pixel label gap and the 100-pixel address
    // boxes; the places stay, the text gets smaller.
    const int labelWidth = m_rcIps[0].left() - m_rcPorts[0].right() - 3;
    QFont font = FittedPanelFont({m_strIpLabel, m_strMaskLabel}, labelWidth);
    const QFont address = FittedPanelFont({QStringLiteral("255.255.255.255")}, m_rcIps[0].width() - 4);
    return address.pixelSize() < font.pixelSize() ? address : font;
}

// ---------------------------------------------------------------- mouse

void CEthInputDlg::mousePressEvent(QMouseEvent *event)
{
    // A frame drag takes the press first; other buttons, and any press while there are no ports,
    // go to QWidget.
    const PanelFrameHit hit = PanelFrameHitAt(*this, event->globalPosition().toPoint());
    if (event->button() == Qt::LeftButton && StartFrameDrag(this, hit))
        return;
    if (event->button() != Qt::LeftButton || !Boards().HasPorts()) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus();
    const QPoint p = event->position().toPoint();
    // A press in the grid but in no cell (the remainder pixels) selects cell −1.
    if (m_rcGrid.contains(p) && Boards().CellCount() > 0) {
        int chosen = -1;
        for (int i = 0; i < Boards().CellCount() && chosen < 0; ++i)
            if (m_rcCells[std::size_t(i)].contains(p))
                chosen = i;
        Boards().SelectCell(chosen);
        update();
    }
    const int ports = int(Boards().Ports().size());
    // A cheap test against the port column's bounds, then the port under the point is selected.
    if (ports > 0 && QRect(m_rcPorts[0].topLeft(), m_rcPorts[std::size_t(ports - 1)].bottomRight()).contains(p)) {
        for (int j = 0; j < ports; ++j)
            if (m_rcPorts[std::size_t(j)].contains(p))
                SelectPortAt(j);
    }
    const _ETHPORT_INFO *port = Boards().Selected();
    // The layout buttons and select-all only react while the selected port is ready.
    if (!port || !port->ready)
        return;
    // Only the first kLayoutButtons − 1 buttons react to a press; the button index is passed as
    // the new layout type when the boards accept it.
    for (int k = 0; k < EthInputBoards::kLayoutButtons - 1; ++k) {
        if (m_rcIndicators[std::size_t(k)].contains(p) || m_rcPictures[std::size_t(k)].contains(p)) {
            if (Boards().ClickLayoutButton(k)) {
                SetCellLayout(k);
                update();
            }
        }
    }
    // Toggling select-all sets every row's check to match; the repaint region is widened by 130
    // pixels to take in the text.
    if (m_rcSelectAll.contains(p)) {
        m_bSelectAll = !m_bSelectAll;
        for (int r = 0; r < m_list->rowCount(); ++r)
            if (QTableWidgetItem *item = m_list->item(r, 0))
                item->setCheckState(m_bSelectAll ? Qt::Checked : Qt::Unchecked);
        update(m_rcSelectAll.adjusted(0, 0, 130, 0));
    }
}

// A double click on a ready port's address or mask box opens the port editor over it.
void CEthInputDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const auto &ports = Boards().Ports();
    for (int j = 0; j < int(ports.size()); ++j) {
        if (!ports[std::size_t(j)].ready)
            continue;
        if (m_rcIps[std::size_t(j)].contains(p))
            OpenPortEdit(j, false);
        else if (m_rcMasks[std::size_t(j)].contains(p))
            OpenPortEdit(j, true);
    }
}

// The menu only opens over a non-empty cell; the cell is remembered once the menu closes, chosen
// or not, and Connect goes to the boards.
void CEthInputDlg::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint p = event->pos();
    int cell = -1;
    for (int i = 0; i < Boards().CellCount() && cell < 0; ++i)
        if (!m_rcCells[std::size_t(i)].isEmpty() && m_rcCells[std::size_t(i)].contains(p))
            cell = i;
    if (cell < 0)
        return;
    QMenu menu(this);
    menu.setStyleSheet(DarkMenuStyleSheet());
    menu.setTitle(QStringLiteral("Ip Connected"));
    QString text = LoadLangString(u"IDS_IPCONNECT");
    // Without a language text the action reads "Connect".
    QAction *connectAction = menu.addAction(text.isEmpty() ? QStringLiteral("Connect") : text);
    QAction *chosen = menu.exec(event->globalPos());
    m_contextCell = cell;
    if (chosen == connectAction)
        OnConnectCamera(cell);
}

// Gives the arrow cursor anywhere within the visible panel's frame, and nothing elsewhere.
std::optional<Qt::CursorShape> CEthInputDlg::HoverCellHitTest(QPoint screenPoint) const
{
    if (!isVisible() || !frameGeometry().contains(screenPoint))
        return std::nullopt;
    return Qt::ArrowCursor;
}

// ---------------------------------------------------------------- the camera list

void CEthInputDlg::RefreshDeviceList()
{
    // The operator's check marks stay on their cameras while the port stays.
    // So do the row chosen and the scroll position: the boards' reports fill
    // the list again while the operator works in it.
    std::map<std::uint8_t, Qt::CheckState> marks;
    // The check marks, the current row and the scroll position are only carried over when the list
    // still shows the same port; a different port starts unchecked (or all checked under
    // select-all).
    const bool samePort = m_listPort == Boards().SelectedPort();
    const int chosenRow = samePort ? m_list->currentRow() : -1;
    const int chosenColumn = m_list->currentColumn();
    const int scrolled = m_list->verticalScrollBar()->value();
    if (samePort)
        for (int r = 0; r < m_list->rowCount(); ++r)
            if (const QTableWidgetItem *item = m_list->item(r, 0))
                marks[std::uint8_t(item->data(kCameraRole).toInt())] = item->checkState();
    m_listPort = Boards().SelectedPort();
    m_list->setRowCount(0);
    const _ETHPORT_INFO *port = Boards().Selected();
    // A port without cameras leaves the list empty, but m_listPort is still updated.
    if (!port || port->cameraBytes.empty())
        return;
    // Rows are limited by the shortest of the port's vectors and its camera count, so no index
    // runs past any of them.
    const int rows = std::min({port->cameraCount, int(port->cameraBytes.size()), int(port->userNames.size()),
                               int(port->passwords.size()), int(port->onOff.size())});
    m_list->setRowCount(std::max(0, rows));
    for (int k = 0; k < rows; ++k) {
        const std::uint8_t camera = port->cameraBytes[std::size_t(k)];
        auto *address = new QTableWidgetItem(CameraAddressText(port->addressPrefix, camera));
        address->setData(kCameraRole, int(camera));
        address->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const auto mark = marks.find(camera);
        // A camera not seen before takes the select-all state.
        address->setCheckState(mark != marks.end() ? mark->second : m_bSelectAll ? Qt::Checked : Qt::Unchecked);
        m_list->setItem(k, 0, address);
        m_list->setItem(k, 1, new QTableWidgetItem(port->userNames[k]));
        // Passwords are never shown: the edit reads them from the boards instead.
        m_list->setItem(k, 2, new QTableWidgetItem(QStringLiteral("******")));
        const bool on = port->onOff[std::size_t(k)] != 0;
        auto *state = new QTableWidgetItem(OnOffText(on));
        state->setData(kOnRole, on);
        m_list->setItem(k, kColumnOnOff, state);
        for (int c = 0; c < 4; ++c)
            m_list->item(k, c)->setTextAlignment(Qt::AlignCenter);
    }
    // The selection is restored only if its row still exists: with row 5 chosen and four rows
    // left, nothing is selected.
    if (chosenRow >= 0 && chosenRow < rows) {
        m_list->setCurrentCell(chosenRow, std::max(0, chosenColumn));
        m_list->verticalScrollBar()->setValue(scrolled);
    }
}

// The checked cameras' bytes in row order.
std::vector<std::uint8_t> CEthInputDlg::CheckedCameras() const
{
    std::vector<std::uint8_t> cameras;
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (const QTableWidgetItem *item = m_list->item(r, 0); item && item->checkState() == Qt::Checked)
            cameras.push_back(std::uint8_t(item->data(kCameraRole).toInt()));
    return cameras;
}

// Column 0 assigns the camera to the selected cell, columns 1 and 2 open the editor, column 3
// toggles the camera on or off.
void CEthInputDlg::OnListDoubleClick(int row, int column)
{
    if (row < 0 || row >= m_list->rowCount() || !Boards().HasPorts())
        return;
    const std::uint8_t camera = std::uint8_t(m_list->item(row, 0)->data(kCameraRole).toInt());
    switch (column) {
    case 0:
        if (Boards().AssignCellCamera(camera))
            update();
        break;
    case 1:
    case 2: {
        // Only the edited row stays checked, so a Send or Save that follows covers just this
        // camera.
        for (int r = 0; r < m_list->rowCount(); ++r)
            m_list->item(r, 0)->setCheckState(r == row ? Qt::Checked : Qt::Unchecked);
        if (!m_cellEdit) {
            // Made once, as a child of the viewport so that visualItemRect's viewport coordinates
            // place it over the cell.
            m_cellEdit = new CMyEdit(m_list->viewport());
            SetControlId(m_cellEdit, kCellEditId);
            m_cellEdit->installEventFilter(this);
        }
        const bool password = column == 2;
        m_cellEdit->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        m_cellEdit->setText(password ? Boards().PasswordOf(camera) : m_list->item(row, 1)->text());
        m_cellEdit->setGeometry(m_list->visualItemRect(m_list->item(row, column)));
        m_cellEdit->show();
        m_cellEdit->setFocus();
        m_cellEdit->selectAll();
        // m_editMode 0 is the user name, 1 the password; m_editRow records the row for the commit.
        m_editMode = password ? 1 : 0;
        m_editRow = row;
        break;
    }
    case 3:
        Boards().ToggleCamera(camera);
        RefreshDeviceList();
        update();
        break;
    default:
        break;
    }
}

// Opens the port editor over the address (mode 3) or mask (mode 4) box of a ready port, filled
// with the current value in dotted form.
void CEthInputDlg::OpenPortEdit(int port, bool mask)
{
    const auto &ports = Boards().Ports();
    if (port < 0 || port >= int(ports.size()) || !ports[std::size_t(port)].ready)
        return;
    if (!m_portEdit) {
        m_portEdit = new CMyEdit(this);
        SetControlId(m_portEdit, kPortEditId);
        m_portEdit->installEventFilter(this);
    }
    const _ETHPORT_INFO &record = ports[std::size_t(port)];
    m_portEdit->setText(FormatIpv4(mask ? record.mask : record.ip));
    m_portEdit->setGeometry(mask ? m_rcMasks[std::size_t(port)] : m_rcIps[std::size_t(port)]);
    m_portEdit->show();
    m_portEdit->raise();
    m_portEdit->setFocus();
    m_portEdit->selectAll();
    m_editMode = mask ? 4 : 3;
    m_editPort = port;
}

// Commits whichever edit is open; with mode −1 it does nothing.
void CEthInputDlg::OnListEdit()
{
    if (!Boards().HasPorts())
        return;
    if (m_editMode == 0 || m_editMode == 1)
        CommitCellEdit();
    else if (m_editMode == 3 || m_editMode == 4)
        CommitPortEdit();
}

// Hides the edit and resets the mode before going to the boards, so a second call finds it hidden
// and returns; the row is checked again in case the list has shrunk since.
void CEthInputDlg::CommitCellEdit()
{
    if (!m_cellEdit || !m_cellEdit->isVisible())
        return;
    m_cellEdit->hide();
    const QString text = m_cellEdit->text();
    const int row = m_editRow;
    const bool password = m_editMode == 1;
    m_editMode = -1;
    if (row < 0 || row >= m_list->rowCount())
        return;
    const std::uint8_t camera = std::uint8_t(m_list->item(row, 0)->data(kCameraRole).toInt());
    // The boards return true when the text was cut to the camera's limit; the message follows the
    // list refill.
    const bool cut = password ? Boards().SetPassword(camera, text) : Boards().SetUserName(camera, text);
    RefreshDeviceList();
    if (cut)
        Tell(password ? Lang("The password was cut to 16 bytes, the longest a camera takes.",
                             "密码已截短为 16 个字节(摄像机可接受的最大长度)。",
                             "Пароль сокращён до 16 байт — больше камера не принимает.")
                      : Lang("The user name was cut to 12 bytes, the longest a camera takes.",
                             "用户名已截短为 12 个字节(摄像机可接受的最大长度)。",
                             "Имя пользователя сокращено до 12 байт — больше камера не принимает."));
}

// Applies a typed address or mask to the port; a rejected address or mask is reported, and the
// panel repaints in either case.
void CEthInputDlg::CommitPortEdit()
{
    if (!m_portEdit || !m_portEdit->isVisible())
        return;
    m_portEdit->hide();
    const QString text = m_portEdit->text();
    const bool mask = m_editMode == 4;
    m_editMode = -1;
    if (m_editPort < 0)
        return;
    const auto outcome = Boards().CommitPortAddress(m_editPort, text, mask);
    if (outcome == EthInputBoards::EditOutcome::BadAddress)
        Tell(Lang("Input Correct Ip", "请输入正确的IP", "Введите правильный IP-адрес"));
    else if (outcome == EthInputBoards::EditOutcome::BadMask)
        Tell(Lang("Input Correct Subnet Mask", "请输入正确的子网掩码", "Введите правильную маску подсети"));
    update();
}

void CEthInputDlg::CommitOpenCellEdit()
{
    // What the operator typed is what goes out, Enter pressed or not.
    if (m_editMode == 0 || m_editMode == 1)
        CommitCellEdit();
}

void CEthInputDlg::HideEdits()
{
    if (m_cellEdit)
        m_cellEdit->hide();
    if (m_portEdit)
        m_portEdit->hide();
    m_editMode = -1;
}

// Enter commits the open edit and Escape drops it without committing; both keys are consumed, so
// neither reaches the edit.
bool CEthInputDlg::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_cellEdit || watched == m_portEdit) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnListEdit();
            return true;
        }
        if (key == Qt::Key_Escape) {
            HideEdits();
            update();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- buttons

void CEthInputDlg::OnSendData()
{
    // An open edit is committed first, so what was typed is part of what is sent.
    CommitOpenCellEdit();
    const std::vector<std::uint8_t> cameras = CheckedCameras();
    if (cameras.empty())
        return;
    // The boards return how many cameras went out: with 3 checked and 2 sent, the operator is
    // told.
    if (Boards().SendAccounts(cameras) < int(cameras.size()))
        Tell(Lang("Cameras without a user name were not sent.", "没有用户名的摄像机未发送。",
                  "Камеры без имени пользователя не отправлены."));
}

void CEthInputDlg::OnSavePassword()
{
    // Commits any open edit first and, like Send, reports when fewer cameras were saved than were
    // checked.
    CommitOpenCellEdit();
    const std::vector<std::uint8_t> cameras = CheckedCameras();
    if (cameras.empty())
        return;
    if (Boards().SaveAccounts(cameras) < int(cameras.size()))
        Tell(Lang("Cameras without a user name were not sent.", "没有用户名的摄像机未发送。",
                  "Камеры без имени пользователя не отправлены."));
}

void CEthInputDlg::OnConnectCamera(int cell)
{
    Boards().ConnectCamera(cell);
}

// Hands the current row's camera to the boards' SetSameData and refills the list; with no current
// row it does nothing.
void CEthInputDlg::OnSetSameData()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_list->rowCount())
        return;
    Boards().SetSameData(std::uint8_t(m_list->item(row, 0)->data(kCameraRole).toInt()));
    RefreshDeviceList();
}

void CEthInputDlg::OnRefresh()
{
    // The refresh timer starts before the request; its timeout only ends the wait.
    StartTimer(kTimerRefresh, kRefreshMs);
    Boards().Refresh();
    RefreshDeviceList();
    update();
}

void CEthInputDlg::OnImportWorkbook()
{
    if (!m_pickFile)
        return;
    // The import dialog also offers the older workbook type.
    const QString path = m_pickFile(false, Lang("Import", "导入", "Импорт"), WorkbookTypes(true));
    if (path.isEmpty())
        return;
    m_state.ImportFile(path);
}

void CEthInputDlg::OnExportWorkbook()
{
    if (!m_pickFile || !Boards().HasPorts())
        return;
    QString path = m_pickFile(
        true,
        Lang("Export the camera list (it holds the cameras' passwords in plain text)",
             "导出摄像机列表(其中包含摄像机的明文密码)", "Экспорт списка камер (в нём пароли камер открытым текстом)"),
        WorkbookTypes(false));
    if (path.isEmpty())
        return;
    // What is written is an .xlsx workbook: its name says so.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // "cams.xls" becomes "cams.xlsx", "cams" becomes "cams.xlsx", "cams.XLSX" stays, and
    // "cams.csv" becomes "cams.csv.xlsx".
    if (suffix == QLatin1String("xls"))
        path += QLatin1Char('x');
    else if (suffix != QLatin1String("xlsx"))
        path += QStringLiteral(".xlsx");
    m_state.ExportFile(path);
}

// ---------------------------------------------------------------- the status log

void CEthInputDlg::ShowStatusHistory()
{
    // Clears the log and replays the selected port's history line by line.
    m_log->clear();
    for (const QString &line : Boards().StatusHistoryLines(Boards().SelectedPort()))
        AppendLogLine(line);
}

void CEthInputDlg::AppendLogLine(const QString &line)
{
    // The port's name comes from the processor: one line, no control codes.
    QString text = line;
    // Control characters and line or paragraph separators are removed, so each report is exactly
    // one log block.
    text.removeIf([](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
               || c.category() == QChar::Separator_Paragraph;
    });
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text + QLatin1Char('\n'));
    m_log->setTextCursor(cursor);
    // The view always follows the newest line.
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

// ---------------------------------------------------------------- wait state and timers

void CEthInputDlg::EnterWait()
{
    m_bWaiting = true;
    // The whole panel is disabled until LeaveWait; the timeout runs in case no "done" arrives.
    setEnabled(false);
    if (m_state.GetServices().postBusy)
        m_state.GetServices().postBusy(true);
    StartTimer(kTimerOperation, kOperationTimeoutMs);
}

void CEthInputDlg::LeaveWait()
{
    // A second or late "done" must not end a busy display someone else shows.
    if (!m_bWaiting)
        return;
    m_bWaiting = false;
    // Stops the timeout, enables the panel and ends the busy display the services show.
    KillTimer(kTimerOperation);
    setEnabled(true);
    if (m_state.GetServices().postBusy)
        m_state.GetServices().postBusy(false);
}

// Ids other than the two timers are ignored; starting a running timer restarts it.
void CEthInputDlg::StartTimer(int timerId, int ms)
{
    if (timerId == kTimerOperation)
        m_operationTimer->start(ms);
    else if (timerId == kTimerRefresh)
        m_refreshTimer->start(ms);
}

void CEthInputDlg::KillTimer(int timerId)
{
    if (timerId == kTimerOperation)
        m_operationTimer->stop();
    else if (timerId == kTimerRefresh)
        m_refreshTimer->stop();
}

bool CEthInputDlg::IsTimerActive(int timerId) const
{
    return timerId == kTimerOperation ? m_operationTimer->isActive()
           : timerId == kTimerRefresh ? m_refreshTimer->isActive()
                                      : false;
}

// An operation timeout tells the operator before ending the wait; the refresh timer ends it
// without a message.
void CEthInputDlg::OnTimer(int timerId)
{
    if (timerId == kTimerOperation) {
        KillTimer(kTimerOperation);
        Tell(Lang("Operation Timeout", "操作超时", "Время операции истекло"));
        LeaveWait();
    } else if (timerId == kTimerRefresh) {
        KillTimer(kTimerRefresh);
        LeaveWait();
    }
}

// ---------------------------------------------------------------- frame

void CEthInputDlg::closeEvent(QCloseEvent *event)
{
    // The close is refused and the panel only hidden, so it keeps its state for the next opening.
    event->ignore();
    hide();
    emit buttonStateChanged(true);
    emit panelClosed();
}

void CEthInputDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A signal goes out only when NavigationButtonUpAfter gives a value for this event.
    if (const auto up = NavigationButtonUpAfter(*this, *event))
        emit buttonStateChanged(*up);
}

} // namespace slate
