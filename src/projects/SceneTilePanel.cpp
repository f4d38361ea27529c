/*
 * Draws and drives the frame both scene panels share: tiles paged by whole rows, a header with up
 * to five numbered page buttons plus arrows, a close button, tooltips with a scene's full name,
 * and mouse handling. Subclasses supply the slot count, the one-row choice, the title, and how
 * each slot is painted and clicked. Each resize calls Relayout, which rebuilds the grid from the
 * panel size, recomputes the page count, places the header buttons and repaints. Painting, hit
 * tests and tooltips all walk only the current page's slots, from (page - 1) × PerPage up to the
 * slot count.
 */
#include "projects/SceneTilePanel.h"

#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/ControlIdMap.h"
#include "controls/ElidedLines.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/PathText.h"
#include "projects/SceneList.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace slate {
namespace {

constexpr COLORREF kAccentText = 0x009CEF;
constexpr COLORREF kSelectedName = 0x1EFAFF;
constexpr COLORREF kName = 0x808080;
constexpr int kPageButtonSize = 26;

void StylePageButton(CButtonST *button, const QFont &font)
{
    button->SetCheckMode(true);
    for (int index : {CButtonST::BTNST_COLOR_FG_IN, CButtonST::BTNST_COLOR_FG_OUT, CButtonST::BTNST_COLOR_FG_FOCUS})
        button->SetColor(index, kAccentText);
    button->setFont(font);
    button->hide();
}

} // namespace

// For a 700 × 190 client, perRow = 700 / 64 = 10 and rows = (190 - 46 - 48) / 92 + 1 = 2, giving
// 20 tiles per page; each count is at least 1, even for a tiny client.
SceneTileGrid SceneTileGrid::ForClient(QSize client, bool oneRow)
{
    SceneTileGrid grid;
    grid.perRow = std::max(1, client.width() / kTileWidth);
    grid.rows = oneRow ? 1 : std::max(1, (client.height() - kTop - kTileHeight) / kRowPitch + 1);
    return grid;
}

// Slots on every page reuse the same positions: with 20 per page and 10 per row, slot 23 is
// on-page slot 3, at x = 192 and y = 46.
QRect SceneTileGrid::Tile(int slot) const
{
    const int onPage = slot % PerPage();
    return {(onPage % perRow) * kTileWidth, kTop + (onPage / perRow) * kRowPitch, kTileWidth, kTileHeight};
}

SceneTilePanel::SceneTilePanel(SceneList &list, PanelType type,
                               const std::array<int, kVisiblePageButtons> &pageIds, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_list(list), m_type(type)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A cut name shows whole on hover as soon as the panel is up: opened from
    // the navigation bar, the bar is the active window, not the panel.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMinimumSize(700, 190);
    resize(700, 190);
    m_headerFont = SkinFont(20, QFont::Bold);
    m_strPageLabel = QStringLiteral("Page:");
    for (int k = 0; k < kVisiblePageButtons; ++k) {
        auto *button = new CButtonST(this);
        StylePageButton(button, m_headerFont);
        bindControl(pageIds[std::size_t(k)], button);
        m_pageButtons[std::size_t(k)] = button;
        // Reads the page this button stands for at click time, so it follows the latest
        // layoutPageButtons pass.
        connect(button, &QAbstractButton::clicked, this, [this, k] { SetPage(m_buttonPages[std::size_t(k)]); });
    }
    m_prevPage = new CButtonST(this);
    m_prevPage->setText(QStringLiteral("<"));
    StylePageButton(m_prevPage, m_headerFont);
    m_prevPage->SetCheckMode(false);
    connect(m_prevPage, &QAbstractButton::clicked, this, [this] { SetPage(m_nCurPage - 1); });
    m_nextPage = new CButtonST(this);
    m_nextPage->setText(QStringLiteral(">"));
    StylePageButton(m_nextPage, m_headerFont);
    m_nextPage->SetCheckMode(false);
    connect(m_nextPage, &QAbstractButton::clicked, this, [this] { SetPage(m_nCurPage + 1); });

    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    bindControl(kCloseButton, m_btnClose);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });
}

void SceneTilePanel::SetPage(int page)
{
    // Clamped to the range 1 through the page count, so the arrows cannot leave that range, and a
    // count of 0 still gives page 1.
    m_nCurPage = std::clamp(page, 1, std::max(1, m_nPageCount));
    layoutPageButtons();
    update();
}

std::vector<int> SceneTilePanel::ShownPages() const
{
    std::vector<int> pages;
    for (int k = 0; k < kVisiblePageButtons; ++k)
        if (!m_pageButtons[std::size_t(k)]->isHidden())
            pages.push_back(m_buttonPages[std::size_t(k)]);
    return pages;
}

void SceneTilePanel::Relayout()
{
    // While the panel is minimised its size is not used; the grid and page count stay as they were
    // until a later call.
    if (isMinimized())
        return;
    m_grid = SceneTileGrid::ForClient(size(), OneRow());
    const int before = m_nPageCount;
    // With 20 slots per page, 41 slots give 3 pages and 40 give 2; a growing count leaves the
    // current page alone.
    m_nPageCount = m_grid.PageCount(SlotCount());
    // A shorter list keeps the operator on the page before, not on an empty one.
    if (m_nPageCount < before && m_nCurPage > m_nPageCount)
        m_nCurPage = std::max(1, m_nPageCount);
    layoutPageButtons();
    update();
}

void SceneTilePanel::RelayoutHeader()
{
    if (isMinimized())
        return;
    layoutPageButtons();
    update(PanelCaptionRect(width()));
}

void SceneTilePanel::layoutPageButtons()
{
    // With 8 pages and page 6 current: shown = 5 and first = clamp(4, 1, 4) = 4, so the buttons
    // show pages 4 to 8 with both arrows; with 3 pages only three buttons show and no arrows.
    const int shown = std::min(m_nPageCount, kVisiblePageButtons);
    // A window of five pages around the current one.
    const int first = std::clamp(m_nCurPage - kVisiblePageButtons / 2, 1, std::max(1, m_nPageCount - shown + 1));
    const bool arrows = m_nPageCount > kVisiblePageButtons;
    int right = width() - 60 + kPageButtonSize; // the right edge of the rightmost button
    if (arrows) {
        m_nextPage->setGeometry(right - kPageButtonSize, 0, kPageButtonSize, kPageButtonSize);
        m_nextPage->setEnabled(m_nCurPage < m_nPageCount);
        m_nextPage->show();
        right -= kPageButtonSize + 10;
    } else {
        m_nextPage->hide();
    }
    for (int k = kVisiblePageButtons - 1; k >= 0; --k) {
        CButtonST *button = m_pageButtons[std::size_t(k)];
        if (k >= shown) {
            button->hide();
            continue;
        }
        const int page = first + k;
        m_buttonPages[std::size_t(k)] = page;
        button->setText(QString::number(page));
        button->SetChecked(page == m_nCurPage);
        // Buttons are 26 pixels wide with 10-pixel gaps, and the run ends at right. At width 700
        // with arrows, right is 630 after the next arrow, so k = 4 sits at 604 and k = 0 at 460,
        // keeping k in left-to-right order.
        const int left = right - (shown - k) * kPageButtonSize - (shown - 1 - k) * 10;
        button->setGeometry(left, 0, kPageButtonSize, kPageButtonSize);
        button->show();
    }
    int leftmost = right - shown * kPageButtonSize - (shown - 1) * 10;
    if (arrows) {
        leftmost -= kPageButtonSize + 10;
        m_prevPage->setGeometry(leftmost, 0, kPageButtonSize, kPageButtonSize);
        m_prevPage->setEnabled(m_nCurPage > 1);
        m_prevPage->show();
    } else {
        m_prevPage->hide();
    }
    // The 60-pixel page label sits just left of the leftmost button or arrow, and subclasses place
    // their own header controls left of it.
    m_rcPageLabel = QRect(leftmost - 60, 0, 60, kPageButtonSize);
    LayoutHeader(m_rcPageLabel.left());
}

int SceneTilePanel::SlotAt(QPoint p) const
{
    // Only current-page slots are tested, because Tile repeats positions across pages; the name
    // area below a tile is not part of the hit, so a click on a name returns -1.
    const int first = (m_nCurPage - 1) * m_grid.PerPage();
    const int last = std::min(SlotCount(), first + m_grid.PerPage());
    for (int slot = first; slot < last; ++slot)
        if (m_grid.Tile(slot).contains(p))
            return slot;
    return -1;
}

QRect SceneTilePanel::NameArea(const QRect &tile) const
{
    // QRect::bottom is top + height - 1, so the box starts right under the 48-pixel tile. A
    // second-row tile at top 138 ends at 185, so in a 190-high panel its box is at most 4 pixels
    // high, and 0 past the bottom.
    const int top = tile.bottom() + 1;
    return {tile.left(), top, tile.width(), std::max(0, std::min(NameBoxHeight(), height() - top))};
}

QString SceneTilePanel::SlotName(int slot) const
{
    return slot >= 0 && slot < m_list.Count() ? m_list.Names()[slot] : QString();
}

void SceneTilePanel::PaintSceneTile(QPainter &painter, const QRect &tile, const QString &picture,
                                    const QString &name, bool selected)
{
    // Failed loads are cached too, as null images, so a missing file is not read again on every
    // paint.
    auto it = m_pictures.find(picture);
    if (it == m_pictures.end())
        it = m_pictures.insert(picture, LoadPngFile(GetExePath() + QStringLiteral("Image/") + picture));
    const QImage &image = *it;
    if (!image.isNull())
        painter.drawImage(QPoint(tile.left() + 8, tile.top()), image);
    if (name.isEmpty())
        return;
    painter.setPen(ColorFromRef(selected ? kSelectedName : kName));
    const QFont font = SkinFont(14);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const QRect area = NameArea(tile);
    // At least one line is drawn even when the area is shorter than a line; each line is
    // metrics.height tall and stepped down by lineSpacing.
    const int lines = std::max(1, area.height() / metrics.lineSpacing());
    QRect line(area.left(), area.top(), area.width(), metrics.height());
    for (const QString &text : ElidedLines(name, font, area.width(), lines)) {
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, text);
        line.translate(0, metrics.lineSpacing());
    }
}

bool SceneTilePanel::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // The whole name of the scene under the pointer, its tile or its name.
    const auto *help = static_cast<QHelpEvent *>(event);
    const int first = (m_nCurPage - 1) * m_grid.PerPage();
    const int last = std::min(SlotCount(), first + m_grid.PerPage());
    for (int slot = first; slot < last; ++slot) {
        const QRect tile = m_grid.Tile(slot);
        const QRect scene = tile.united(NameArea(tile));
        const QString name = SlotName(slot);
        // The hit area is the tile and its name box together; passing it to showText keeps the tip
        // only while the pointer stays inside it.
        if (scene.contains(help->pos()) && !name.isEmpty()) {
            QToolTip::showText(help->globalPos(), PlainToolTip(name), this, scene);
            return true;
        }
    }
    // Returning true with no tip stops QWidget from showing its own tooltip text.
    QToolTip::hideText();
    event->ignore();
    return true;
}

void SceneTilePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage background = LoadPngResource(106);
    // WA_OpaquePaintEvent is set, so the whole rect is covered either way, with the skin colour
    // when the image is missing.
    if (background.isNull())
        painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    else
        m_background.Draw(painter, rect(), background);
    DrawPanelCaption(painter, width(), Title());
    painter.setFont(m_headerFont);
    painter.setPen(ColorFromRef(kAccentText));
    painter.drawText(m_rcPageLabel, Qt::AlignCenter, m_strPageLabel);
    PaintHeaderExtras(painter);
    const int first = (m_nCurPage - 1) * m_grid.PerPage();
    const int last = std::min(SlotCount(), first + m_grid.PerPage());
    for (int slot = first; slot < last; ++slot)
        PaintSlot(painter, slot, m_grid.Tile(slot));
}

void SceneTilePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    Relayout();
}

void SceneTilePanel::closeEvent(QCloseEvent *event)
{
    // Ignoring the close keeps the widget alive; it is only hidden, then reports its navigation
    // button as released and that it was closed.
    event->ignore();
    hide();
    emit buttonStateChanged(true);
    emit closed();
}

void SceneTilePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (const auto up = NavigationButtonUpAfter(*this, *event))
        emit buttonStateChanged(*up);
}

void SceneTilePanel::mousePressEvent(QMouseEvent *event)
{
    const PanelFrameHit hit = PanelFrameHitAt(*this, event->globalPosition().toPoint());
    // A left press that starts a frame drag goes no further; any other left press reaches
    // OnSlotClicked, with slot -1 when it is off a tile.
    if (event->button() == Qt::LeftButton && StartFrameDrag(this, hit))
        return;
    if (event->button() == Qt::LeftButton)
        OnSlotClicked(SlotAt(event->position().toPoint()), event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void SceneTilePanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QWidget's default handler, which passes a double click on as a press, is not called, so only
    // a left double click reaches the subclass.
    if (event->button() == Qt::LeftButton)
        OnSlotDoubleClicked(SlotAt(event->position().toPoint()), event->position().toPoint());
}

void SceneTilePanel::keyPressEvent(QKeyEvent *event)
{
    // The panel never closes on Enter or Escape.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace slate
