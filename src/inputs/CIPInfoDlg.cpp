/*
 * Shows the input cells that the InputList lays out, lets two scroll bars move over them, and
 * opens the signal panel for a clicked cell. Signal reports enter through RefreshInput, which
 * hands them to the list and repaints only the affected cells. Layout happens once the last port
 * is known, and SetScrollRange then sizes the bars from the layout's extent. Painting draws the
 * cells in content coordinates shifted by ScrollPos, then draws the caption unscrolled on top.
 * Closing only hides the panel, takes the signal panel with it and reports the navigation button
 * as released.
 */
#include "inputs/CIPInfoDlg.h"

#include "controls/CGdipButton.h"
#include "controls/PaintedText.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/tables/InputTable.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "inputs/InputCellTexts.h"
#include "platform/ProgramFolder.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace slate {

namespace {

// The picture is tiled behind the cells; if it fails to load, paintEvent fills the panel with the
// skin background colour instead.
constexpr int kInfoBackgroundPicture = 106;
// Pixels moved per 120-unit wheel notch: a delta of 240 scrolls 60 pixels. Because of integer
// division, a delta under 120 scrolls nothing.
constexpr int kWheelStep = 30;
constexpr int kScrollBarWidth = 16;
// The cells' outer frames and the 2-pixel line right of them.
constexpr int kBesideCells = 3;

// Width and height are one less because drawRect with a one-pixel pen covers one pixel more than
// the QRect, so the outline spans exactly the EdgeRect's size.
QRect ToDrawn(const EdgeRect &r) { return QRect(r.left, r.top, r.width() - 1, r.height() - 1); }

} // namespace

// m_list is built from the signal panel's editor, so m_pSignalDlg must be declared before m_list
// for it to be set up first. The signal panel gets the same hooks except its third one, which is
// left empty.
CIPInfoDlg::CIPInfoDlg(InputTable &inputs, Hooks hooks, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_inputs(inputs), m_hooks(std::move(hooks)),
      m_pSignalDlg(new CIPSIGNALINFODlg(inputs,
                                        {m_hooks.send, m_hooks.refreshLayers, {}, m_hooks.refreshFourKLayers,
                                         m_hooks.refreshSourceTiles, m_hooks.refreshPreviews},
                                        this)),
      m_list(inputs, m_pSignalDlg->Editor(), m_hooks.send)
{
    setObjectName(QStringLiteral("CIPInfoDlg"));
    // paintEvent covers the whole rect with the background, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pSignalDlg->hide();
    connect(m_pSignalDlg, &CIPSIGNALINFODlg::fourKSourceSwitched, this, qOverload<>(&QWidget::update));
    m_vBar = new QScrollBar(Qt::Vertical, this);
    // Both bars start empty and hidden until SetScrollRange sizes them.
    m_vBar->setRange(0, 0);
    m_vBar->hide();
    connect(m_vBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_hBar->setRange(0, 0);
    m_hBar->hide();
    connect(m_hBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });
    m_fontCell = SkinFont(17, QFont::Bold);
    m_backgroundPixmap = QPixmap::fromImage(LoadPngResource(kInfoBackgroundPicture));
    m_refImage = LoadPngFile(platform::programFile(QStringLiteral("Image/Reference.png")));
    ClearCellRects();
    // 462 * 13 / 8 is 750 in integer math. The resize reaches LayoutRects, which does nothing
    // while there are no inputs.
    resize(1371, 462 * 13 / 8);
    // Comes after the resize because the caption's text rect depends on width().
    ApplyLanguage();
}

CIPInfoDlg::~CIPInfoDlg() = default;

void CIPInfoDlg::ClearCellRects()
{
    m_list.Layout().Clear();
    update();
}

void CIPInfoDlg::LayoutInputCells(const _PORT_INFO &port)
{
    // Reports for earlier ports do not trigger a layout; only the last one does, so the cells are
    // laid out once.
    if (!port.isLast())
        return;
    m_list.Layout().Layout(m_inputs);
    SetScrollRange(m_list.Layout().Extent());
}

void CIPInfoDlg::RelayoutCells()
{
    // Lays out from the first entry whose port is the last one; if no entry has it, nothing
    // changes.
    for (const _INPUT_INFO &input : m_inputs.entries())
        if (input.port && input.port->isLast()) {
            LayoutInputCells(*input.port);
            return;
        }
}

void CIPInfoDlg::LayoutRects()
{
    // A resize keeps the cell layout and only recomputes the bars.
    if (m_inputs.empty())
        return;
    SetScrollRange(m_list.Layout().Extent());
}

// Example in a 1371x750 panel: content of 1380x740 first needs only the horizontal bar. That
// leaves 734 rows, so the vertical bar is needed too, and both ranges are then based on 1355x734.
void CIPInfoDlg::SetScrollRange(const EdgeRect &content)
{
    // Each bar takes room from the other direction, so a second look decides.
    constexpr int kBar = kScrollBarWidth;
    bool vertical = content.bottom > height();
    bool horizontal = content.right > width() - (vertical ? kBar : 0);
    vertical = content.bottom > height() - (horizontal ? kBar : 0);
    horizontal = content.right > width() - (vertical ? kBar : 0);
    const int shownHeight = height() - (horizontal ? kBar : 0);
    const int shownWidth = width() - (vertical ? kBar : 0);
    m_bScrollShown = vertical;
    m_vBar->setPageStep(shownHeight);
    m_vBar->setRange(0, vertical ? content.bottom - shownHeight : 0);
    // Both values return to 0, so every call scrolls back to the top-left corner.
    m_vBar->setValue(0);
    // The vertical bar begins below the caption strip.
    m_vBar->setGeometry(width() - kBar, kPanelCaptionHeight, kBar, shownHeight - kPanelCaptionHeight);
    m_vBar->setVisible(vertical);
    m_bHScrollShown = horizontal;
    m_hBar->setPageStep(shownWidth);
    m_hBar->setRange(0, horizontal ? content.right - shownWidth : 0);
    m_hBar->setValue(0);
    m_hBar->setGeometry(0, height() - kBar, shownWidth, kBar);
    m_hBar->setVisible(horizontal);
    update();
}

QPoint CIPInfoDlg::ScrollPos() const
{
    // A hidden bar contributes no offset.
    return QPoint(m_bHScrollShown ? m_hBar->value() : 0, m_bScrollShown ? m_vBar->value() : 0);
}

void CIPInfoDlg::RefreshInput(const _SIGNAL_INFO &report)
{
    const InputList::Refresh refresh = m_list.RefreshInput(report);
    if (refresh.reshowPanel) {
        // The editor shows its noted input again before the panel is refreshed.
        m_pSignalDlg->Editor().ShowInput(m_pSignalDlg->Editor().NoteName());
        m_pSignalDlg->ShowInput();
    }
    if (refresh.lastInput < 0)
        return;
    // Only the cells of the inputs up to the reported one are drawn again.
    const std::vector<InputCell> cells = m_list.Cells();
    // Each rect is grown by one pixel to include the outer frame that paintEvent draws around the
    // cell.
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].input <= refresh.lastInput)
            update(CellClientRect(int(i)).adjusted(-1, -1, 1, 1));
}

void CIPInfoDlg::ShowSignalPanel()
{
    m_pSignalDlg->ShowInput();
    m_pSignalDlg->show();
    m_pSignalDlg->raise();
}

void CIPInfoDlg::ShowInputSignal(PortId input, int area)
{
    if (m_list.ShowInputSignal(input, area))
        ShowSignalPanel();
}

void CIPInfoDlg::GetInputAreaRect(PortId input, int area)
{
    // Without a layers hook, nothing is sent.
    if (!m_hooks.refreshLayers)
        return;
    for (const LayerAreaRefresh &refresh : InputAreaRefreshes(m_inputs, input, area))
        m_hooks.refreshLayers(refresh);
}

void CIPInfoDlg::ApplyLanguage()
{
    // English and Chinese get fixed titles; other languages read it from the language file. If
    // that gives nothing, the previous title is kept.
    const QString language = GetCurLanguage();
    QString title = m_strTitle;
    if (language == QLatin1String("English"))
        title = QStringLiteral("Input Information");
    else if (language == QLatin1String("Chinese"))
        title = QStringLiteral("输入信息");
    else if (const QString loaded = LoadLangString(u"IDS_INPUTLIST_TITLE"); !loaded.isEmpty())
        title = loaded;
    SetPaintedText(this, m_strTitle, title, PanelCaptionTextRect(width(), m_strTitle, title));
}

QSize CIPInfoDlg::sizeHint() const
{
    // Example: content reaching 1200x500 with the vertical bar shown asks for 1200+3+16 = 1219 by
    // 503. With no layout yet, Qt's default is used.
    const EdgeRect content = m_list.Layout().Extent();
    if (content.right <= 0)
        return QWidget::sizeHint();
    return QSize(content.right + kBesideCells + (m_bScrollShown ? kScrollBarWidth : 0),
                 content.bottom + kBesideCells);
}

QRect CIPInfoDlg::CellClientRect(int cell) const
{
    // Converts the layout's content coordinates to client coordinates by subtracting the scroll
    // offset.
    return ToDrawn(m_list.Layout().Rect(cell)).translated(-ScrollPos());
}

void CIPInfoDlg::ClickAt(QPoint clientPoint)
{
    setFocus();
    // Clicks on the unscrolled caption strip never reach the cells.
    if (clientPoint.y() < kPanelCaptionHeight)
        return;
    const QPoint content = clientPoint + ScrollPos();
    if (m_list.OpenCellAt(content))
        ShowSignalPanel();
}

void CIPInfoDlg::mousePressEvent(QMouseEvent *event)
{
    const PanelFrameHit hit = PanelFrameHitAt(*this, event->globalPosition().toPoint());
    // A frame drag takes priority; otherwise a left click goes to the cells and the base handler
    // still runs.
    if (event->button() == Qt::LeftButton && StartFrameDrag(this, hit))
        return;
    if (event->button() == Qt::LeftButton)
        ClickAt(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void CIPInfoDlg::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // With the vertical bar shown, plain wheel motion scrolls vertically. Otherwise the horizontal
    // bar takes the x delta, or the y delta when x is zero, as with Shift+wheel. The event is
    // accepted in every case.
    if (m_bScrollShown && delta.y() != 0 && !event->modifiers().testFlag(Qt::ShiftModifier))
        m_vBar->setValue(m_vBar->value() - delta.y() / 120 * kWheelStep);
    else if (m_bHScrollShown)
        m_hBar->setValue(m_hBar->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 120 * kWheelStep);
    event->accept();
}

void CIPInfoDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The close button sits in the top-right corner.
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    LayoutRects();
}

void CIPInfoDlg::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the widget alive, since closing here only hides it.
    event->ignore();
    hide();
    if (m_pSignalDlg->isVisible())
        m_pSignalDlg->hide();
    emit buttonStateChanged(true);
}

void CIPInfoDlg::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden by any way (close all, the navigation bar, the close button):
    // its signal panel goes with it. Minimising is left to the window system.
    if (!event->spontaneous())
        m_pSignalDlg->hide();
}

void CIPInfoDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Emits the navigation button's state only when the helper reports one.
    if (const auto up = NavigationButtonUpAfter(*this, *event))
        emit buttonStateChanged(*up);
}

const QImage &CIPInfoDlg::Picture(const QString &file)
{
    // Every file is cached after the first load, including one that failed, so a missing file is
    // not loaded again.
    auto it = m_pictures.find(file);
    if (it == m_pictures.end())
        it = m_pictures.insert(file, LoadPngFile(platform::programFile(QStringLiteral("Image/") + file)));
    return *it;
}

void CIPInfoDlg::DrawCell(QPainter &p, const InputCell &cell, const EdgeRect &r)
{
    // The outline is always drawn; the rest of the cell only when there is a signal record.
    const InputCellTexts t = DescribeInputCell(m_inputs, cell);
    p.setPen(ColorFromRef(inputcell::kOutline));
    p.drawRect(ToDrawn(r));
    if (!t.hasSignalRecord)
        return;
    p.setFont(m_fontCell);
    const QFontMetrics metrics(m_fontCell);
    const auto text = [&](int x, int y, const QString &s, COLORREF colour) {
        p.setPen(ColorFromRef(colour));
        // y is the top of the text, so the baseline is offset by the ascent.
        p.drawText(r.left + x, r.top + y + metrics.ascent(), s);
    };
    // Icons are placed from x = 10 at 70-pixel steps, and the fourth one is shifted left by
    // iconsShiftedLast. After three icons, x is 220.
    int x = 10;
    for (int i = 0; i < t.icons.size(); ++i) {
        const QImage &icon = Picture(t.icons[i]);
        if (icon.isNull())
            continue; // a missing picture takes no place
        const int shift = i == 3 ? t.iconsShiftedLast : 0;
        p.drawImage(r.left + x - shift, r.top + 50, icon);
        x += 70;
    }
    if (!t.iconText.isEmpty()) {
        // Moved left when the cell's face draws it wider than the room left.
        const int right = r.width() - 6 - metrics.horizontalAdvance(t.iconText);
        // Example: x = 220, cell width 300 and text 100 wide give right = 194, so the text starts
        // at 194 rather than 202; it never starts left of 2.
        text(std::max(2, std::min(x - 18, right)), 55, t.iconText, inputcell::kLabel);
    }
    if (t.framePicture)
        if (const QImage &frame = Picture(QStringLiteral("frame.png")); !frame.isNull())
            p.drawImage(r.left + 5, r.top + 2, frame);
    text(20, 10, t.name, t.nameColour);
    if (!t.size.isEmpty())
        text(105, 30, t.size, t.nameColour);
    // The text starts at the cell's centre rather than being centred on it.
    if (t.noSignalText)
        text(r.width() / 2, r.height() / 2, QStringLiteral("No Signal"), inputcell::kNoSignal);
    text(105, 10, t.label, inputcell::kLabel);
}

void CIPInfoDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPoint scroll = ScrollPos();
    // The tile offset wraps the scroll offset so the background moves with the content; max(1)
    // avoids a division by zero when the pixmap is empty.
    if (m_backgroundPixmap.isNull())
        p.fillRect(rect(), ColorFromRef(skin::kBackground));
    else
        p.drawTiledPixmap(rect(), m_backgroundPixmap,
                          QPoint(scroll.x() % std::max(1, m_backgroundPixmap.width()),
                                 scroll.y() % std::max(1, m_backgroundPixmap.height())));
    p.save();
    p.translate(-scroll);
    const std::vector<InputCell> cells = m_list.Cells();
    const InputCellLayout &layout = m_list.Layout();
    for (std::size_t i = 0; i < cells.size(); ++i)
        DrawCell(p, cells[i], layout.Rect(int(i)));
    p.setPen(ColorFromRef(inputcell::kOutline));
    // A second pass draws each cell's outline and a frame one pixel outside it, on top of what the
    // cells drew.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const EdgeRect r = layout.Rect(int(i));
        p.drawRect(ToDrawn(r));
        p.drawRect(ToDrawn(r.grown(1, 1, 1, 1)));
    }
    const int separator = layout.SeparatorX(m_inputs);
    p.setPen(QPen(ColorFromRef(inputcell::kSeparator), 2));
    // The line's y range is offset by the scroll, so it covers the visible height in content
    // coordinates.
    p.drawLine(separator, scroll.y(), separator, scroll.y() + height());
    if (const auto reference = layout.ReferenceRect(m_inputs); reference && !m_refImage.isNull())
        p.drawImage(reference->right + 5, kPanelCaptionHeight + 2, m_refImage);
    p.restore();
    // The caption is drawn after restore, so it stays fixed over the scrolled content.
    DrawPanelCaption(p, width(), m_strTitle);
}

} // namespace slate
