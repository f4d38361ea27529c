/*
 * Shows the processor's inputs as picture tiles spread over numbered pages, plus a separate page
 * of matrix input radio buttons, in a frameless tool panel. Port records pass through the
 * SourcePanelState, and the last record of a listing rebuilds the tiles; the layout derives each
 * tile's rectangles, the tiles per page and the page count from the panel's size and from whether
 * live previews are on. A left press arms a tile: a move past the drag threshold turns it into a
 * drag whose drop is offered to the multi-preview peer first and the layer canvas second, while a
 * release without a drag is a click that marks the tile and hands its source to the current view
 * mode. In preview mode a tile can own a CellVideoWidget whose sink a player's output draws into,
 * and ClosePreview detaches that sink before the window is deleted. m_nCurPage is 0 while the
 * matrix input page shows, which turns off tile painting, hit tests, drops, clicks and renaming.
 */
#include "inputs/CShowSignalDlg.h"

#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/PaintedText.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "inputs/InputPreviewCommand.h"
#include "inputs/SourceDrag.h"
#include "inputs/SourcePreviewRegion.h"
#include "layers/LayerList.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/CaptionlessPanelFrame.h"
#include "workarea/WorkAreaTypes.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

namespace slate {

namespace {

// The page buttons' control ids, page 1 first.
constexpr std::array<int, kSourcePageButtons> kPageButtonIds = {
    1181, 1183, 1185, 1189, 1192, 1195, 1198, 1202, 1206, 1209, 1212, 1215,
    1218, 1221, 1224, 1227, 33171, 33172, 33173, 33174, 33175, 33176, 33177};
// Page buttons are square: this value is passed as both width and height to the page button layout
// and to each button's resize.
constexpr int kPageButtonSize = 26;
// The colour of the number drawn beside a tile's signal dot, converted by ColorFromRef when
// painting.
constexpr COLORREF kNumberText = 0xD5D5D5;
// The colour of the double frame drawn around a marked tile's icon while its live preview is on.
constexpr COLORREF kMarkFrame = 0x0000FF;
// The resource drawn under the cursor during a drag; the hot spot is the offset from the cursor to
// that picture's top left.
constexpr int kDragPicture = 115;
constexpr QPoint kDragHotSpot{10, 10};
// The size of the picture drawn in preview mode for a tile whose preview is off, smaller than the
// icon rect the video would fill.
constexpr int kPreviewIconWidth = 64;
constexpr int kPreviewIconHeight = 22;

// Tile pictures are read from the Image folder under the executable's path.
QString ImagePath(const QString &file) { return GetExePath() + QStringLiteral("Image/") + file; }

// Passes the same amount to all four edges of the rectangle.
EdgeRect Grown(const EdgeRect &r, int by) { return r.grown(by, by, by, by); }

// A tile's preview fills its window: the sink takes the window's size, and
// what the drawing made for another size goes (the next picture makes it
// anew). A panel is built before it is placed, so previews started then
// got the size it was built with.
void FitPreviewSink(CellVideoSink &sink, const EdgeRect &icon)
{
    // Locked because another thread reads these fields while it draws.
    std::lock_guard lock(sink.mutex());
    // An unchanged size returns early, so a relayout that does not resize the tile keeps the
    // resources already made.
    if (sink.width == icon.width() && sink.height == icon.height())
        return;
    sink.width = icon.width();
    sink.height = icon.height();
    // The scale maps the preview frame onto the icon; for example an icon half the frame's width
    // gives a scaleX of 0.5.
    sink.scaleX = float(icon.width()) / float(kPreviewFrameWidth);
    sink.scaleY = float(icon.height()) / float(kPreviewFrameHeight);
    sink.resources.reset();
}

} // namespace

// Without a state argument the panel makes and owns its own state.
CShowSignalDlg::CShowSignalDlg(InputTable &inputs, QWidget *parent) : CShowSignalDlg(inputs, nullptr, parent) {}

CShowSignalDlg::CShowSignalDlg(InputTable &inputs, SourcePanelState &state, QWidget *parent)
    : CShowSignalDlg(inputs, &state, parent)
{
}

// m_state binds to the object m_ownState holds when no state is given, so this relies on
// m_ownState being initialised before m_state.
CShowSignalDlg::CShowSignalDlg(InputTable &inputs, SourcePanelState *state, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_inputs(inputs),
      m_ownState(state ? nullptr : std::make_unique<SourcePanelState>()), m_state(state ? *state : *m_ownState)
{
    setObjectName(QStringLiteral("CShowSignalDlg"));
    // paintEvent covers the whole rect every time, with the background picture or a fill, so Qt
    // need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_labelFont = SkinFont(15, QFont::Bold);
    m_titleFont = SkinFont(20, QFont::Bold);
    resize(1366, kPanelHeight);
    // The controls must exist before the matrix button is enabled and before BuildTiles lays out
    // the page buttons.
    CreateControls();
    m_btnMatrixInput->setEnabled(m_state.MatrixInputAvailable());
    // With nothing listed yet the tiles are built later, when RebuildSourceTiles sees the last
    // record of a listing.
    if (m_state.Listed())
        BuildTiles();
    ApplyLanguage();
}

// Loops over every preview slot, not only the current tile count, since the preview array is of
// fixed size.
CShowSignalDlg::~CShowSignalDlg()
{
    // No player may draw into a window of this panel once it goes.
    for (int t = 0; t < kMaxSourceTiles; ++t)
        ClosePreview(t);
}

void CShowSignalDlg::CreateControls()
{
    m_btnClose = new CGdipButton(this);
    // The close button sits in the top right corner, one pixel down; resizeEvent sets the same
    // geometry again for each new width.
    m_btnClose->Create(QString(), QRect(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize), this,
                       kButtonClose);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    bindControl(kButtonClose, m_btnClose);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });

    // Shared by the page buttons and the matrix input button: check mode, the accent colour in all
    // three foreground states, no focus, and hidden until LayoutPageButtons shows them.
    const auto prepare = [](CButtonST *button, const QFont &font) {
        for (int index : {CButtonST::BTNST_COLOR_FG_IN, CButtonST::BTNST_COLOR_FG_OUT, CButtonST::BTNST_COLOR_FG_FOCUS})
            button->SetColor(index, skin::kAccent);
        button->SetCheckMode(true);
        button->SetFlat(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(font);
        button->hide();
    };
    // One button per possible page; those beyond the page count stay hidden. Each button passes
    // its 1-based page number to OnPageButton.
    for (int p = 0; p < kSourcePageButtons; ++p) {
        auto *button = new CButtonST(this);
        button->setText(QString::number(p + 1));
        prepare(button, m_titleFont);
        // Starts checked; OnPageButton later leaves only the current page's button checked.
        button->SetChecked(true);
        button->resize(kPageButtonSize, kPageButtonSize);
        bindControl(kPageButtonIds[std::size_t(p)], button);
        m_pageButtons[std::size_t(p)] = button;
        connect(button, &QAbstractButton::clicked, this, [this, p] { OnPageButton(p + 1); });
    }
    m_btnMatrixInput = new CButtonST(this);
    m_btnMatrixInput->setText(QStringLiteral("Matrix Input"));
    prepare(m_btnMatrixInput, m_labelFont);
    m_btnMatrixInput->SetChecked(false);
    // Disabled here; the constructor then enables it from the state's MatrixInputAvailable, and
    // EnableMatrixInput changes it later.
    m_btnMatrixInput->setEnabled(false);
    bindControl(kButtonMatrixInput, m_btnMatrixInput);
    connect(m_btnMatrixInput, &QAbstractButton::clicked, this, [this] { OnMatrixInputPage(); });

    // The matrix input page scrolls where its rows in use are more than the
    // panel holds (with a matrix of more than 60 inputs, always at the
    // panel's own height). Transparent: the panel's face shows through.
    m_matrixPage = new QScrollArea(this);
    m_matrixPage->setFrameShape(QFrame::NoFrame);
    m_matrixPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_matrixPage->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_matrixPage->setFocusPolicy(Qt::NoFocus);
    m_matrixPage->viewport()->setAutoFillBackground(false);
    auto *matrixButtons = new QWidget;
    matrixButtons->setAutoFillBackground(false);
    m_matrixPage->setWidget(matrixButtons);
    m_matrixPage->hide();
    // Button k, from 1, gets control id kFirstMatrixButton + k - 1; OnMatrixInputButton turns that
    // id back into k.
    for (int k = 1; k <= kMatrixInputButtons; ++k) {
        auto *button = new CGdipButton(matrixButtons);
        button->Create(QString::number(k), QRect(), matrixButtons, kFirstMatrixButton + k - 1);
        button->LoadStdImage(kMatrixButtonImage);
        button->LoadAltImage(kMatrixButtonCheckedImage);
        button->EnableRadio(true);
        button->SetCaptionFont(m_labelFont);
        button->SetCaptionColor(skin::kText);
        button->hide();
        bindControl(kFirstMatrixButton + k - 1, button);
        m_matrixButtons[std::size_t(k - 1)] = button;
        connect(button, &QAbstractButton::clicked, this, [this, k] { OnMatrixInputButton(kFirstMatrixButton + k - 1); });
    }
    // Every button gets its geometry, whether or not it is shown.
    LayoutMatrixButtons();
}

// --- the processor's input reports

void CShowSignalDlg::RebuildSourceTiles(const _PORT_INFO &record, bool refresh)
{
    // The state decides whether the record concerns this panel; false leaves the tiles as they
    // are.
    if (!m_state.OnPortRecord(record, m_inputs, refresh))
        return;
    // A refresh (the 4K connector switched) concerns one input, wherever it
    // stands in the table: the pictures follow at once.
    if (refresh) {
        UpdatePortIcons();
        update();
        return;
    }
    // Records of a listing arrive one per input, so tiles are rebuilt once, at the last record,
    // not once per record.
    if (!record.isLast())
        return;
    // An open rename is ended, and all previews closed, before the tiles and their rectangles
    // change under them.
    EndRename();
    for (int t = 0; t < kMaxSourceTiles; ++t)
        ClosePreview(t);
    BuildTiles();
}

void CShowSignalDlg::BuildTiles()
{
    // Inputs that get no tile are counted by BuildSourceTiles and only logged.
    SourceTileBuild build = BuildSourceTiles(m_inputs);
    if (build.inputsLeftOut > 0)
        LogCommandText(QStringLiteral("Sources panel: %1 inputs beyond %2 tiles get none")
                           .arg(build.inputsLeftOut)
                           .arg(kMaxSourceTiles));
    m_tiles = std::move(build.tiles);
    // Marks and selected-picture flags are one per tile and start cleared; the picture cache is
    // emptied so pictures are loaded anew.
    m_marks.assign(m_tiles.size(), 0);
    m_selectedPictures.assign(m_tiles.size(), 0);
    m_pictures.clear();
    // A press in progress is forgotten, since its tile index referred to the old tiles.
    m_nPressTile = -1;
    m_bArmed = false;
    LayoutTiles();
    const int pages = SourcePageCount(TileCount(), m_nTilesPerPage);
    // Page buttons are laid out again only when the page count changes.
    if (pages != m_nPageCount) {
        m_nPageCount = pages;
        LayoutPageButtons();
    }
    update();
}

void CShowSignalDlg::UpdatePortIcons()
{
    UpdateFourAreaPictures(m_tiles, m_inputs);
    // After the pictures follow the table, the selected-picture flags of 4K tiles are cleared.
    ResetFourAreaPictures();
}

void CShowSignalDlg::ResetFourAreaPictures()
{
    // Marked ones too: the mark stays, the picture is the normal one.
    for (int t = 0; t < TileCount(); ++t)
        if (const _INPUT_INFO *input = InputOf(t); input && PortTypeMaskOf(input->port->id) == PortType::FourK)
            m_selectedPictures[std::size_t(t)] = 0;
}

void CShowSignalDlg::UpdateSignalStatus(const _SIGNAL_INFO &signal)
{
    // A report for an unknown input, or for one without a port or signal record, is ignored.
    const _INPUT_INFO *input = m_inputs.FindInputByPortId(signal.id);
    if (!input || !input->port || !input->signal)
        return;
    update();
    // The multi-preview peer is told only the low 16 bits of the report's INPUTPORT.
    if (m_peers.multiPreviewSignalChanged)
        m_peers.multiPreviewSignalChanged(std::uint16_t(signal.INPUTPORT & 0xFFFF));
}

void CShowSignalDlg::ClearSourceLists()
{
    // The state is cleared before renaming ends, so the rename finds no input and is not written.
    m_state.Clear();
    EndRename();
    for (int t = 0; t < kMaxSourceTiles; ++t)
        ClosePreview(t);
    m_tiles.clear();
    m_rects.clear();
    m_marks.clear();
    m_selectedPictures.clear();
    m_pictures.clear();
    m_nPressTile = -1;
    m_bArmed = false;
    update();
}

const _INPUT_INFO *CShowSignalDlg::InputOf(int tile) const
{
    // Out-of-range tiles and tiles whose input has no port give null, which callers use to skip
    // such tiles.
    if (tile < 0 || tile >= TileCount())
        return nullptr;
    const _INPUT_INFO *input = m_inputs.at(m_tiles[std::size_t(tile)].input);
    return input && input->port ? input : nullptr;
}

// --- pages

std::pair<int, int> CShowSignalDlg::PageRange(int page) const
{
    // Page 0, the matrix page, or below gives an empty range, so loops over it do nothing.
    if (page < 1)
        return {0, 0};
    // Example: 8 tiles per page and 20 tiles; page 3 gives {16, 20} and page 4 gives {20, 20},
    // which is empty.
    const int first = (page - 1) * m_nTilesPerPage;
    return {std::min(first, TileCount()), std::min(page * m_nTilesPerPage, TileCount())};
}

void CShowSignalDlg::LayoutTiles()
{
    const EdgeRect client = EdgeRect::fromQRect(rect());
    // Tiles per page depends on preview mode and the client rect; rectangles are made for every
    // tile across all pages.
    m_nTilesPerPage = slate::TilesPerPage(m_bPreviewMode, client);
    m_rects = LayoutSourceTiles(TileCount(), m_bPreviewMode, client);
    // Existing preview windows move to their tile's new icon rect and their sinks take its size.
    for (int t = 0; t < TileCount(); ++t)
        if (CellVideoWidget *w = PreviewWindow(t)) {
            w->setGeometry(m_rects[std::size_t(t)].icon.toQRect());
            FitPreviewSink(*w->sink(), m_rects[std::size_t(t)].icon);
        }
}

void CShowSignalDlg::LayoutPageButtons()
{
    // All page buttons are hidden first, then only those the layout places are shown, so a drop in
    // page count hides the extras.
    const SourcePageButtonsLayout layout =
        LayoutSourcePageButtons(m_nPageCount, EdgeRect::fromQRect(rect()), kPageButtonSize, kPageButtonSize);
    for (CButtonST *button : m_pageButtons)
        button->hide();
    m_btnMatrixInput->setGeometry(layout.matrixInput.toQRect());
    m_btnMatrixInput->show();
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        m_pageButtons[p]->setGeometry(layout.pages[p].toQRect());
        m_pageButtons[p]->show();
    }
    // Kept for paintEvent and ApplyLanguage, which draw the page label there.
    m_rcPageLabel = layout.pageLabel;
}

void CShowSignalDlg::LayoutMatrixButtons()
{
    // The scroll bar's width is passed so the layout can leave room for it when the rows in use
    // overflow the band.
    const MatrixInputPageLayout layout = LayoutMatrixInputButtons(
        EdgeRect::fromQRect(rect()), m_nMatrixInputCount, m_matrixPage->verticalScrollBar()->sizeHint().width());
    m_matrixPage->setGeometry(layout.band.toQRect());
    // The content narrows by the bar's width only when the page scrolls.
    const int barWidth = layout.scrolls ? m_matrixPage->verticalScrollBar()->sizeHint().width() : 0;
    m_matrixPage->widget()->resize(std::max(0, layout.band.width() - barWidth), layout.contentHeight);
    for (int k = 0; k < kMatrixInputButtons; ++k)
        m_matrixButtons[std::size_t(k)]->setGeometry(layout.buttons[std::size_t(k)].toQRect());
}

void CShowSignalDlg::LayoutPreviews()
{
    // Called when preview mode changes the tiles per page; with no tiles the old page count stays.
    // The panel then returns to page 1.
    LayoutTiles();
    if (!m_tiles.empty())
        m_nPageCount = SourcePageCount(TileCount(), m_nTilesPerPage);
    LayoutPageButtons();
    OnPageButton(1);
}

void CShowSignalDlg::OnPageButton(int page)
{
    // Clamped to 1..kSourcePageButtons: for example resizeEvent may ask for page 0 when no page is
    // left, and page 1 is shown.
    m_nCurPage = std::clamp(page, 1, kSourcePageButtons);
    for (int p = 0; p < kSourcePageButtons; ++p) {
        m_pageButtons[std::size_t(p)]->SetChecked(p + 1 == m_nCurPage);
        m_pageButtons[std::size_t(p)]->update();
    }
    m_btnMatrixInput->SetChecked(false);
    m_btnMatrixInput->update();
    ShowPage(m_nCurPage);
    // A numbered page hides the matrix page and its buttons.
    for (CGdipButton *button : m_matrixButtons)
        button->hide();
    m_matrixPage->hide();
    update();
}

void CShowSignalDlg::OnMatrixInputPage()
{
    for (CButtonST *button : m_pageButtons) {
        button->SetChecked(false);
        button->update();
    }
    m_btnMatrixInput->SetChecked(true);
    m_btnMatrixInput->update();
    // 0 marks the matrix page; ShowPage(0) leaves every preview off-page, so all video windows
    // hide.
    m_nCurPage = 0;
    ShowPage(0);
    EndRename();
    ShowMatrixInputButtons(true);
    m_matrixPage->show();
    update();
}

void CShowSignalDlg::ShowPage(int page)
{
    // Every preview is first taken off the page; only tiles in the page's range are put back, and
    // only whole tiles get a toggle box.
    for (Preview &p : m_previews) {
        p.shownOnPage = false;
        p.toggleAvailable = false;
    }
    if (page >= 1) {
        // Showing a page clears the selected-picture flags of 4K tiles.
        ResetFourAreaPictures();
        const auto [first, end] = PageRange(page);
        for (int t = first; t < end; ++t) {
            Preview &p = m_previews[std::size_t(t)];
            p.shownOnPage = true;
            p.toggleAvailable = IsWholeTile(m_tiles[std::size_t(t)].kind);
        }
    }
    SyncPreviewWindows();
}

void CShowSignalDlg::SyncPreviewWindows()
{
    for (int t = 0; t < kMaxSourceTiles; ++t) {
        const Preview &p = m_previews[std::size_t(t)];
        // A window shows only in preview mode, with its preview on and its tile on the shown page.
        if (p.window)
            p.window->setVisible(m_bPreviewMode && p.on && p.shownOnPage);
    }
}

void CShowSignalDlg::ApplyLanguage()
{
    // An empty language string leaves the current text; the title rect is computed from the
    // panel's width and the text.
    if (const QString title = LoadLangString(u"IDS_SOURCES_TITLE"); !title.isEmpty())
        SetPaintedText(this, m_strTitle, title, PanelCaptionTextRect(width(), m_strTitle, title));
    if (const QString label = LoadLangString(u"IDS_SOURCES_PAGE"); !label.isEmpty())
        SetPaintedText(this, m_strPageLabel, label, m_rcPageLabel.toQRect());
    if (const QString matrix = LangControlText(kButtonMatrixInput); !matrix.isEmpty())
        m_btnMatrixInput->setText(matrix);
}

// --- matrix input buttons

void CShowSignalDlg::SetMatrixInputCount(int count)
{
    // Clamped; a negative count becomes 0 and hides every button.
    m_nMatrixInputCount = std::clamp(count, 0, kMatrixInputButtons);
    LayoutMatrixButtons(); // the rows in use
    for (int k = 0; k < kMatrixInputButtons; ++k)
        m_matrixButtons[std::size_t(k)]->setVisible(k < m_nMatrixInputCount);
    // The buttons in use are shown only while the matrix page is the current page.
    ShowMatrixInputButtons(m_nCurPage == 0);
}

void CShowSignalDlg::ShowMatrixInputButtons(bool show)
{
    for (int k = 0; k < kMatrixInputButtons; ++k)
        m_matrixButtons[std::size_t(k)]->setVisible(show && k < m_nMatrixInputCount);
}

void CShowSignalDlg::OnMatrixInputButton(int controlId)
{
    // Control id back to the 1-based button number; ids outside the buttons are ignored.
    const int k = controlId - kFirstMatrixButton + 1;
    if (k < 1 || k > kMatrixInputButtons)
        return;
    // Radio behaviour by hand: only button k stays checked.
    for (int i = 1; i <= kMatrixInputButtons; ++i) {
        m_matrixButtons[std::size_t(i - 1)]->SetChecked(i == k);
        m_matrixButtons[std::size_t(i - 1)]->update();
    }
    // The peer gets the 0-based input and the view mode; without a peer, or when it returns false,
    // button k is unchecked again and none stays checked.
    const bool routed = m_peers.setMatrixInput && m_peers.setMatrixInput(k - 1, m_nViewMode);
    if (!routed) {
        m_matrixButtons[std::size_t(k - 1)]->SetChecked(false);
        m_matrixButtons[std::size_t(k - 1)]->update();
    }
}

void CShowSignalDlg::EnableMatrixInput(bool enable)
{
    // Kept in the state, so a panel built later on the same state enables the button in its
    // constructor.
    m_state.SetMatrixInputAvailable(enable);
    m_btnMatrixInput->setEnabled(enable);
}

CGdipButton *CShowSignalDlg::MatrixButton(int k) const
{
    return k >= 1 && k <= kMatrixInputButtons ? m_matrixButtons[std::size_t(k - 1)] : nullptr;
}

CButtonST *CShowSignalDlg::PageButton(int page) const
{
    // Page 0 maps to the matrix input button.
    if (page == 0)
        return m_btnMatrixInput;
    return page >= 1 && page <= kSourcePageButtons ? m_pageButtons[std::size_t(page - 1)] : nullptr;
}

// --- marks and pictures

int CShowSignalDlg::MarkedTile() const
{
    // Returns the first marked tile or -1; Click, HighlightSource and Drop unmark before marking,
    // which keeps a single mark.
    for (std::size_t t = 0; t < m_marks.size(); ++t)
        if (m_marks[t])
            return int(t);
    return -1;
}

void CShowSignalDlg::MarkTile(int tile, bool marked)
{
    if (tile < 0 || tile >= TileCount())
        return;
    // Marking also selects the marked picture; unmarking returns to the normal picture.
    m_marks[std::size_t(tile)] = marked ? 1 : 0;
    m_selectedPictures[std::size_t(tile)] = marked ? 1 : 0;
    RepaintTile(tile);
}

void CShowSignalDlg::RepaintTile(int tile)
{
    // Checked against the rectangles, which ClearSourceLists empties.
    if (tile < 0 || tile >= int(m_rects.size()))
        return;
    const SourceTileRects &r = m_rects[std::size_t(tile)];
    // The toggle box lies beside the picture, outside the tile's hit rectangle.
    update(Grown(r.hit, 2).toQRect().united(Grown(r.icon, 2).toQRect()));
    update(PreviewToggleBox(r.label).toQRect());
}

QString CShowSignalDlg::TilePictureFile(int tile) const
{
    // The normal picture unless the tile is selected and has an input; an empty marked picture
    // falls back to the normal one.
    const SourceTile &t = m_tiles[std::size_t(tile)];
    const _INPUT_INFO *input = InputOf(tile);
    if (!m_selectedPictures[std::size_t(tile)] || !input)
        return t.picture;
    const QString marked = SourceTilePicture(input->port->id, input->PORTSRC, true);
    return marked.isEmpty() ? t.picture : marked;
}

const QImage &CShowSignalDlg::Picture(const QString &file)
{
    // Each file name is loaded once and cached, null images included, until BuildTiles or
    // ClearSourceLists empty the cache; an empty name caches a null image.
    auto it = m_pictures.find(file);
    if (it == m_pictures.end())
        it = m_pictures.insert(file, file.isEmpty() ? QImage() : LoadPngFile(ImagePath(file)));
    return *it;
}

void CShowSignalDlg::HighlightSource(PortId source, std::optional<int> quarter)
{
    const std::optional<int> tile = SourceTileOf(m_tiles, m_inputs, source, quarter);
    // No tile for the source, or the matrix page on show, leaves the marks as they are.
    if (!tile || m_nCurPage == 0)
        return;
    if (const int marked = MarkedTile(); marked >= 0)
        MarkTile(marked, false);
    MarkTile(*tile, true);
}

int CShowSignalDlg::TileAt(QPoint point) const
{
    // Only tiles of the current page are hit-tested; on page 0 the range is empty and -1 comes
    // back.
    const auto [first, end] = PageRange(m_nCurPage);
    for (int t = first; t < end; ++t)
        if (m_rects[std::size_t(t)].hit.contains(point))
            return t;
    return -1;
}

// --- painting

void CShowSignalDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without the background resource the panel is filled with the skin's background colour.
    const QImage background = LoadPngResource(106);
    if (background.isNull())
        painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    else
        m_background.Draw(painter, rect(), background);
    painter.setFont(m_labelFont);
    // No tiles are painted on the matrix page.
    if (m_nCurPage != 0) {
        const auto [first, end] = PageRange(m_nCurPage);
        for (int t = first; t < end; ++t)
            PaintTile(painter, t);
    }
    // Caption and page label are drawn after the tiles, over them.
    DrawPanelCaption(painter, width(), m_strTitle);
    painter.setFont(m_titleFont);
    painter.setPen(ColorFromRef(skin::kAccent));
    painter.drawText(m_rcPageLabel.toQRect(), Qt::AlignCenter, m_strPageLabel);
}

void CShowSignalDlg::PaintTile(QPainter &painter, int tile)
{
    const SourceTileRects &r = m_rects[std::size_t(tile)];
    const Preview &preview = m_previews[std::size_t(tile)];
    const QImage &picture = Picture(TilePictureFile(tile));
    // Three cases: outside preview mode the picture fills the icon; with the preview on, the video
    // window covers the icon and only the toggle and mark frame are drawn; with it off, a smaller
    // picture and the other toggle.
    if (!m_bPreviewMode) {
        if (!picture.isNull())
            painter.drawImage(r.icon.toQRect(), picture);
    } else if (preview.on) {
        if (preview.toggleAvailable)
            painter.drawImage(r.label.left, r.label.top - 20, Picture(QStringLiteral("checkin.png")));
        if (m_marks[std::size_t(tile)]) {
            painter.setPen(ColorFromRef(kMarkFrame));
            painter.setBrush(Qt::NoBrush);
            // Two frames, grown by 1 and 2, sit just outside the icon the video covers; the -1
            // adjust keeps each outline to the grown rect, as drawRect draws one pixel wider.
            for (int by : {1, 2})
                painter.drawRect(Grown(r.icon, by).toQRect().adjusted(0, 0, -1, -1));
        }
    } else {
        if (!picture.isNull())
            painter.drawImage(QRect(r.icon.left, r.icon.top + (r.icon.height() - kPreviewIconWidth) / 2,
                                    kPreviewIconWidth, kPreviewIconHeight),
                              picture);
        if (preview.toggleAvailable)
            painter.drawImage(r.label.left, r.label.top - 20, Picture(QStringLiteral("checkout.png")));
    }
    // Labels need the input's signal record.
    if (const _INPUT_INFO *input = InputOf(tile); input && input->signal)
        PaintLabels(painter, tile, *input);
}

void CShowSignalDlg::PaintLabels(QPainter &painter, int tile, const _INPUT_INFO &input)
{
    const SourceTileRects &r = m_rects[std::size_t(tile)];
    const _SIGNAL_INFO &signal = *input.signal;
    // A green dot when SIGNALHACTIVE is non-zero, red otherwise.
    const QImage &dot = Picture(signal.SIGNALHACTIVE != 0 ? QStringLiteral("Green10_10.png")
                                                         : QStringLiteral("Red10_10.png"));
    if (!dot.isNull())
        painter.drawImage(r.label.left, r.label.top, dot);
    const int kind = m_tiles[std::size_t(tile)].kind;
    const QString number = SourceTileNumberLabel(m_inputs.GetInputNameAt(m_tiles[std::size_t(tile)].input), kind, signal);
    painter.setPen(ColorFromRef(kNumberText));
    // The number box is at least 80 pixels wide and not clipped, so a long number runs on.
    painter.drawText(QRect(r.label.left + 10, r.label.top, std::max(r.label.width() + 40, 80), r.label.height() + 4),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, number);
    // One line fits the name box: a longer name ends in an ellipsis, never half a line.
    painter.setPen(ColorFromRef(skin::kAccent));
    // The port's name plus a suffix chosen by tile kind and signal.
    const QString name = input.port->name + SourceTileSuffix(kind, signal);
    painter.drawText(r.name.toQRect(), Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(name, Qt::ElideRight, r.name.width()));
}

// --- size and close

void CShowSignalDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The close button follows the right edge.
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    LayoutMatrixButtons();
    LayoutTiles();
    // A narrower panel holds fewer picture tiles a row: they go to more pages.
    const int pages = m_tiles.empty() ? m_nPageCount : SourcePageCount(TileCount(), m_nTilesPerPage);
    // The shown page no longer exists, so the last page shows instead; on the matrix page
    // m_nCurPage is 0 and this is never true.
    const bool pageGone = pages < m_nCurPage;
    m_nPageCount = pages;
    LayoutPageButtons();
    if (pageGone)
        OnPageButton(pages);
    // Window visibility follows the pages after the relayout.
    SyncPreviewWindows();
}

void CShowSignalDlg::closeEvent(QCloseEvent *event)
{
    EndRename();
    // The close is refused and the panel only hides, so it keeps its state;
    // buttonStateChanged(true) is emitted.
    event->ignore();
    hide();
    emit buttonStateChanged(true);
}

void CShowSignalDlg::keyPressEvent(QKeyEvent *event)
{
    // Neither closes the panel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- press, drag, drop and click

bool CShowSignalDlg::event(QEvent *event)
{
    // A modal window shown during a press (the progress window of a long
    // save) keeps the release from this window: the press ends here as a
    // cancel, so no drop comes of it and a later move starts no drag.
    if (event->type() == QEvent::WindowBlocked)
        CancelPress();
    // The event goes on to QWidget in every case.
    return QWidget::event(event);
}

void CShowSignalDlg::CancelPress()
{
    // Disarming stops a later move from starting a drag; the drag picture goes only if a drag had
    // begun.
    m_bArmed = false;
    if (m_bDragging) {
        m_bDragging = false;
        EndDragImage();
    }
}

void CShowSignalDlg::mousePressEvent(QMouseEvent *event)
{
    // Other buttons and presses in the input setting view go to QWidget unchanged.
    if (event->button() != Qt::LeftButton || m_nViewMode == kViewInputSetting) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    // The caption strip moves the panel, its edges size it (the matrix input
    // buttons need more than the strip's height for all five rows).
    const PanelFrameHit hit = PanelFrameHitAt(*this, event->globalPosition().toPoint());
    // A press that starts a frame move or resize goes no further.
    if (hit != PanelFrameHit::Default && StartFrameDrag(this, hit))
        return;
    // Stored before the page check; on the matrix page no tile is armed, so no drag follows.
    m_pressPoint = p;
    if (m_nCurPage == 0)
        return;
    const auto [first, end] = PageRange(m_nCurPage);
    // The loop runs over every tile of the page; if hit rects overlap, the last one hit is armed.
    for (int t = first; t < end; ++t) {
        const SourceTileRects &r = m_rects[std::size_t(t)];
        const Preview &preview = m_previews[std::size_t(t)];
        // Switching off an input that had no bound stream ends the press there.
        if (m_bPreviewMode && preview.toggleAvailable && PreviewToggleBox(r.label).contains(p) && !TogglePreview(t))
            return;
        if (r.hit.contains(p)) {
            m_nPressTile = t;
            m_bArmed = true;
        }
    }
    // Any press on the panel ends an open rename, keeping its text.
    EndRename();
}

void CShowSignalDlg::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // A drag starts only from an armed press and only once the move passes IsSourceDragMove's
    // threshold.
    if (!m_bArmed || !IsSourceDragMove(m_pressPoint, p))
        return;
    // The drag picture is made once per drag and deleted in EndDragImage.
    if (!m_dragImage) {
        m_dragImage = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        m_dragImage->setPixmap(QPixmap::fromImage(LoadPngResource(kDragPicture)));
        m_dragImage->resize(32, 32);
    }
    m_bDragging = true;
    const QPoint global = event->globalPosition().toPoint();
    m_dragImage->move(global + kDragHotSpot);
    m_dragImage->show();
    DragFeedback(global);
}

void CShowSignalDlg::DragFeedback(QPoint globalPoint)
{
    // Cursor order: layers first, then the multi-preview peer is called with no port for hover
    // feedback and its result ignored, then the Ethernet panel.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_layers)
        shape = m_layers->DropCursorAt(globalPoint);
    if (m_peers.multiPreviewDrop)
        m_peers.multiPreviewDrop(nullptr, globalPoint);
    // Asked last: over the shown Ethernet panel its cursor wins.
    if (m_peers.ethernetInputHover)
        if (const std::optional<Qt::CursorShape> ethernet = m_peers.ethernetInputHover(globalPoint))
            shape = *ethernet;
    setCursor(shape);
}

void CShowSignalDlg::EndDragImage()
{
    if (m_dragImage) {
        m_dragImage->hide();
        // deleteLater leaves the deletion to the event loop.
        m_dragImage->deleteLater();
        m_dragImage = nullptr;
    }
    unsetCursor();
}

void CShowSignalDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no armed press, or of another button, goes to QWidget.
    if (!m_bArmed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_bArmed = false;
    if (m_bDragging) {
        m_bDragging = false;
        EndDragImage();
        // A drag ending on the matrix page drops nothing.
        if (m_nCurPage != 0)
            Drop(event->globalPosition().toPoint());
        return;
    }
    if (m_nCurPage != 0)
        Click(event->position().toPoint());
}

void CShowSignalDlg::Drop(QPoint globalPoint)
{
    // Over the shown Ethernet panel the cursor said no drop: nothing opens
    // under it (a layer there would open hidden behind the panel).
    if (m_peers.ethernetInputHover && m_peers.ethernetInputHover(globalPoint))
        return;
    const _INPUT_INFO *input = InputOf(m_nPressTile);
    if (!input)
        return;
    // The payload gives one port for the multi-preview, one for layers, and a quarter; a copy of
    // the port record carries the multi-preview port so the table's record is untouched.
    const SourceDropPayload payload = SourceDropPayloadOf(m_tiles[std::size_t(m_nPressTile)].kind, input->port->id);
    _PORT_INFO copy = *input->port;
    copy.id = payload.multiPreviewPort;
    // The multi-preview peer is tried first; layers are tried only when it took nothing.
    int taken = m_peers.multiPreviewDrop ? m_peers.multiPreviewDrop(&copy, globalPoint) : 0;
    if (taken == 0 && m_layers)
        taken = m_layers->DropSourceOnCanvas(payload.layerPort, globalPoint, payload.quarter);
    if (taken == 0)
        return;
    // The mark follows a drop only while it is on the page on show.
    const auto [first, end] = PageRange(m_nCurPage);
    // Only if a tile on the shown page is marked does the mark move to the pressed tile.
    for (int t = first; t < end; ++t) {
        if (m_marks[std::size_t(t)]) {
            MarkTile(t, false);
            MarkTile(m_nPressTile, true);
            break;
        }
    }
}

void CShowSignalDlg::Click(QPoint point)
{
    const auto [first, end] = PageRange(m_nCurPage);
    // Each hit tile is marked, even one without an input, which then skips the source hand-off.
    for (int t = first; t < end; ++t) {
        if (!m_rects[std::size_t(t)].hit.contains(point))
            continue;
        if (const int marked = MarkedTile(); marked >= 0)
            MarkTile(marked, false);
        MarkTile(t, true);
        const _INPUT_INFO *input = InputOf(t);
        if (!input)
            continue;
        const SourceDropPayload payload = SourceDropPayloadOf(m_tiles[std::size_t(t)].kind, input->port->id);
        // The view mode picks the target; other view modes only move the mark.
        if (m_nViewMode == kViewLayerSetting && m_layers) {
            m_layers->SetSelectedLayerSource(payload.layerPort, payload.quarter);
        } else if (m_nViewMode == kViewMultiPreview && m_peers.multiPreviewInput) {
            _PORT_INFO copy = *input->port;
            copy.id = payload.multiPreviewPort;
            m_peers.multiPreviewInput(copy);
        }
    }
}

// --- renaming

void CShowSignalDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    // No rename on the matrix page or in the input setting view.
    if (m_nCurPage == 0 || m_nViewMode == kViewInputSetting)
        return;
    const QPoint p = event->position().toPoint();
    const auto [first, end] = PageRange(m_nCurPage);
    for (int t = first; t < end; ++t) {
        // A toggle box clicked again soon after is clicked all the same: the
        // second press comes as this double click.
        if (m_bPreviewMode && m_previews[std::size_t(t)].toggleAvailable &&
            PreviewToggleBox(m_rects[std::size_t(t)].label).contains(p)) {
            mousePressEvent(event);
            return;
        }
    }
    // Only whole tiles can be renamed, from a double click in their name rect.
    for (int t = first; t < end; ++t)
        if (m_rects[std::size_t(t)].name.contains(p) && IsWholeTile(m_tiles[std::size_t(t)].kind))
            StartRename(t);
}

void CShowSignalDlg::StartRename(int tile)
{
    const _INPUT_INFO *input = InputOf(tile);
    if (!input)
        return;
    // The edit is created once: the event filter catches Enter and Escape, and losing focus
    // commits the rename.
    if (!m_renameEdit) {
        m_renameEdit = new CMyEdit(this);
        m_renameEdit->setAlignment(Qt::AlignCenter);
        m_renameEdit->setFont(m_labelFont);
        bindControl(kRenameEdit, m_renameEdit);
        m_renameEdit->installEventFilter(this);
        connect(m_renameEdit, &CMyEdit::editKillFocus, this, [this] { EndRename(); });
    }
    m_renameEdit->setText(input->port->name);
    m_renameEdit->setGeometry(m_rects[std::size_t(tile)].name.toQRect());
    m_renameEdit->show();
    m_renameEdit->setFocus();
    m_renameEdit->selectAll();
    // The table index, not the tile, is kept; EndRename looks the input up by it.
    m_nEditInput = m_tiles[std::size_t(tile)].input;
}

bool CShowSignalDlg::Renaming() const { return m_renameEdit && m_renameEdit->isVisible(); }

void CShowSignalDlg::EndRename()
{
    // Returns when no rename is open, so the many callers need not check.
    if (!Renaming())
        return;
    m_renameEdit->hide();
    _INPUT_INFO *input = m_inputs.at(m_nEditInput);
    // The edit hides first; on the matrix page or with the input gone the typed text is dropped.
    if (m_nCurPage == 0 || !input || !input->port)
        return;
    // The cleaned name goes to the port record and to the state's names under the port's id.
    input->port->name = CleanInputName(m_renameEdit->text());
    m_state.Names().Rename(input->port->id, input->port->name);
    update();
}

void CShowSignalDlg::CancelRename()
{
    // Hides without writing the text anywhere.
    m_renameEdit->hide();
    update();
}

bool CShowSignalDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Enter commits and Escape cancels; both are consumed here, so they reach no other key
    // handler.
    if (watched == m_renameEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EndRename();
            return true;
        }
        if (key == Qt::Key_Escape) {
            CancelRename();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- live previews

void CShowSignalDlg::SetDecodeStreams(PreviewReceiver *players, bool previewMode)
{
    // Leaving preview mode closes every preview before the flag changes.
    if (!previewMode)
        ClosePreviews();
    m_bPreviewMode = previewMode;
    m_players = players;
    // The relayout goes back to page 1; with players set, previews are rebuilt for inputs that
    // already have a stream.
    LayoutPreviews();
    if (players)
        RelayoutPreviews();
    update();
}

int CShowSignalDlg::FindFreePreviewStream() const
{
    if (!m_players)
        return -1;
    // The first unused stream, in board order, whose player exists; -1 without players or when
    // none is free.
    for (const _BOARD_INFO &board : m_players->boards().boards())
        for (int k = 0; k < board.streamCount && k < kMaxBoardStreams; ++k)
            // A stream without a player (a report cycle not yet complete) shows nothing.
            if (board.inUse[std::size_t(k)] == 0 && m_players->player(board.streamIndex[std::size_t(k)]))
                return board.streamIndex[std::size_t(k)];
    return -1;
}

bool CShowSignalDlg::PreviewOn(int tile) const
{
    // Checked against the fixed preview slots, not the tile count.
    return tile >= 0 && tile < kMaxSourceTiles && m_previews[std::size_t(tile)].on;
}

int CShowSignalDlg::PreviewStream(int tile) const
{
    return tile >= 0 && tile < kMaxSourceTiles ? m_previews[std::size_t(tile)].stream : -1;
}

CellVideoWidget *CShowSignalDlg::PreviewWindow(int tile) const
{
    return tile >= 0 && tile < kMaxSourceTiles ? m_previews[std::size_t(tile)].window.data() : nullptr;
}

void CShowSignalDlg::StartPlayer(int stream)
{
    if (PreviewPlayer *player = m_players ? m_players->player(stream) : nullptr) {
        // The frame size is set before the player starts.
        player->SetPictureSize(kPreviewFrameWidth, kPreviewFrameHeight);
        player->Start();
    }
}

void CShowSignalDlg::StopPlayer(int stream)
{
    if (PreviewPlayer *player = m_players ? m_players->player(stream) : nullptr)
        player->Stop();
}

void CShowSignalDlg::SetUpOutput(int tile, int stream, int output, bool shownOnPage, bool toggleAvailable,
                                 bool onRelayout)
{
    const _INPUT_INFO *input = InputOf(tile);
    PreviewPlayer *player = m_players ? m_players->player(stream) : nullptr;
    // Nothing happens without an input for the tile or a player for the stream.
    if (!input || !player)
        return;
    Preview &p = m_previews[std::size_t(tile)];
    const EdgeRect icon = m_rects[std::size_t(tile)].icon;
    // The window is made once per tile and reused while the slot is open.
    if (!p.window)
        p.window = new CellVideoWidget(-1, this);
    p.on = true;
    p.stream = stream;
    p.shownOnPage = shownOnPage;
    p.toggleAvailable = toggleAvailable;
    p.window->setGeometry(icon.toQRect());
    const EdgeRect region = SourcePreviewRegion(m_tiles[std::size_t(tile)].kind, *input, onRelayout);
    const std::shared_ptr<CellVideoSink> &sink = p.window->sink();
    {
        std::lock_guard lock(sink->mutex());
        // The sink gets the native window id, cleared rects, the source region chosen for the tile
        // kind, and is made live.
        sink->window = std::uintptr_t(p.window->winId());
        sink->update = sink->dest = sink->full = VideoRect{};
        sink->source = VideoRect{region.left, region.top, region.width(), region.height()};
        sink->live = true;
    }
    // Called after the braces release the lock, since FitPreviewSink takes the same lock itself.
    FitPreviewSink(*sink, icon);
    player->SetPictureSize(kPreviewFrameWidth, kPreviewFrameHeight);
    player->SetOutput(output, sink);
    // Shown only in preview mode and on the shown page.
    p.window->setVisible(m_bPreviewMode && shownOnPage);
}

void CShowSignalDlg::RefreshPreviewRegions(PortId input)
{
    const int index = m_inputs.FindInputIndex(input);
    // An input not in the table gives -1 and the loop does not run.
    for (int t = 0; t < TileCount() && index >= 0; ++t) {
        const Preview &p = m_previews[std::size_t(t)];
        const _INPUT_INFO *shown = InputOf(t);
        // Only tiles of that input whose preview is on get the new region.
        if (!p.on || !p.window || !shown || m_tiles[std::size_t(t)].input != index)
            continue;
        const EdgeRect region = SourcePreviewRegion(m_tiles[std::size_t(t)].kind, *shown);
        const std::shared_ptr<CellVideoSink> &sink = p.window->sink();
        std::lock_guard lock(sink->mutex());
        sink->source = VideoRect{region.left, region.top, region.width(), region.height()};
    }
}

void CShowSignalDlg::ClosePreview(int tile)
{
    Preview &p = m_previews[std::size_t(tile)];
    if (p.window) {
        // The render thread draws nothing into a detached sink; then the window goes.
        p.window->sink()->Detach();
        delete p.window.data();
    }
    // The slot goes back to its defaults, with no window.
    p = Preview{};
}

bool CShowSignalDlg::TogglePreview(int tile)
{
    // true lets the press go on; only SwitchPreviewOff without a stream returns false.
    if (tile < 0 || tile >= TileCount() || !InputOf(tile))
        return true;
    if (m_previews[std::size_t(tile)].on)
        return SwitchPreviewOff(tile);
    SwitchPreviewOn(tile);
    return true;
}

void CShowSignalDlg::SwitchPreviewOn(int tile)
{
    const int stream = FindFreePreviewStream();
    // No free stream: a message shows when m_ask is set and the text exists, and the tile is
    // redrawn with its toggle unchanged.
    if (stream < 0) {
        const QString text = LoadLangString(u"IDS_SOURCES_PREVIEW_LIMIT");
        if (m_ask && !text.isEmpty())
            m_ask(this, text, LoadLangString(u"IDS_TIPS"), QMessageBox::Ok);
        ShowPage(m_nCurPage);
        RepaintTile(tile);
        return;
    }
    const _INPUT_INFO &input = *InputOf(tile);
    const PortId id = input.port->id;
    // All outputs share one stream: the tile takes output 0, a DP second half output 1, and a
    // four-area whole the next four tiles outputs 1 to 4; for example, whole at tile 5 feeds tiles
    // 6 to 9.
    SetUpOutput(tile, stream, 0, true, true, false);
    const int kind = m_tiles[std::size_t(tile)].kind;
    if (PortTypeMaskOf(id) == PortType::DpHalves && tile + 1 < TileCount()
        && m_tiles[std::size_t(tile + 1)].kind == kTileSecondHalf)
        SetUpOutput(tile + 1, stream, 1, true, false, false);
    if (kind == kTileFourAreaWhole)
        for (int area = 1; area <= 4 && tile + area < TileCount(); ++area)
            SetUpOutput(tile + area, stream, area, true, false, false);
    // The player starts, the stream is bound to the input's port on its board, and the device is
    // told.
    StartPlayer(stream);
    m_players->boards().BindPreviewStream(stream, id);
    SendInputPreview(stream);
    // The canvas is told the input's preview is on.
    if (m_showCanvasPreview)
        m_showCanvasPreview(id, true);
    ShowPage(m_nCurPage);
    RepaintTile(tile);
}

bool CShowSignalDlg::SwitchPreviewOff(int tile)
{
    const PortId id = InputOf(tile)->port->id;
    const int stream = m_players ? m_players->FindPreviewStream(id) : -1;
    // With no stream bound the tile is only marked off, and false ends the press.
    if (stream < 0) {
        m_previews[std::size_t(tile)].on = false;
        RepaintTile(tile);
        return false;
    }
    StopPlayer(stream);
    // The tile keeps its toggle box: the operator may switch it on again.
    const bool toggle = m_previews[std::size_t(tile)].toggleAvailable;
    // ClosePreview resets the whole slot, so the toggle flag is put back after it.
    ClosePreview(tile);
    m_previews[std::size_t(tile)].toggleAvailable = toggle;
    if (m_showCanvasPreview)
        m_showCanvasPreview(id, false);
    // kNoPort unbinds the stream from the input.
    m_players->boards().BindPreviewStream(stream, kNoPort);
    const int kind = m_tiles[std::size_t(tile)].kind;
    // Extra tiles to close: 4 after a four-area whole, 1 after a DP halves input, else 0, bounded
    // by the tile count.
    const int extra = kind == kTileFourAreaWhole ? 4 : PortTypeMaskOf(id) == PortType::DpHalves ? 1 : 0;
    for (int k = 1; k <= extra && tile + k < TileCount(); ++k) {
        ClosePreview(tile + k);
        RepaintTile(tile + k);
    }
    RepaintTile(tile);
    return true;
}

void CShowSignalDlg::SendInputPreview(int stream)
{
    if (!m_send || !m_players)
        return;
    // Without a board holding the stream nothing is sent.
    if (const _BOARD_INFO *board = BoardOfStream(m_players->boards().boards(), stream))
        m_send(CMD_SET_INPUT_PREVIEW, InputPreviewParams(*board));
}

void CShowSignalDlg::RelayoutPreviews()
{
    // Only in preview mode and with tiles.
    if (!m_bPreviewMode || m_tiles.empty())
        return;
    for (int t = 0; t < TileCount(); ++t) {
        const _INPUT_INFO *input = InputOf(t);
        if (!input)
            continue;
        const PortId id = input->port->id;
        const int stream = m_players ? m_players->FindPreviewStream(id) : -1;
        // Each tile's window is closed, with its input's stream stopped, then made again only when
        // the input still has a stream, off-page until OnPageButton shows page 1.
        if (stream >= 0)
            StopPlayer(stream);
        ClosePreview(t);
        if (stream < 0)
            continue;
        const int kind = m_tiles[std::size_t(t)].kind;
        const std::uint16_t type = PortTypeMaskOf(id);
        // An area tile of a 4K input uses its kind as output number; the player starts at the area
        // D tile.
        if (IsAreaTile(kind) && type == PortType::FourK) {
            SetUpOutput(t, stream, kind, false, false, true);
            if (kind == kTileAreaD)
                StartPlayer(stream);
        } else if (kind == kTileSecondHalf && type == PortType::DpHalves) {
            SetUpOutput(t, stream, 1, false, false, true);
            StartPlayer(stream);
        } else if (!IsWholeTile(kind)) {
            StartPlayer(stream);
        } else {
            // A whole tile takes output 0 and keeps its toggle box.
            SetUpOutput(t, stream, 0, false, true, true);
            if ((id & 0x7000) != PortType::FourK)
                StartPlayer(stream);
        }
    }
    // Showing page 1 sets which windows are on the page and visible.
    OnPageButton(1);
}

void CShowSignalDlg::ClosePreviews()
{
    // Every preview slot is closed, then the panel repaints.
    for (int t = 0; t < kMaxSourceTiles; ++t)
        ClosePreview(t);
    update();
}

} // namespace slate
