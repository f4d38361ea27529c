/*
 * Edits multi-preview layouts through a layout editor that the panel either owns or shares with
 * its caller. The panel draws the editor's preview windows on a canvas, a right-hand strip listing
 * multi-preview ports with their input boxes on pages of port buttons, and a paged picker of
 * layout pictures with check boxes. Mouse presses, moves, double clicks, drops and context-menu
 * choices are turned into layout coordinates and handed to the editor, which answers through the
 * hooks set in the constructor, while the panel repaints what changed. Everything is laid out at a
 * width of at least kLayoutWidth and scrolls sideways with a horizontal scroll bar when the panel
 * is narrower. RelayoutControls rebuilds the scroll range, strip position, port pages and picker
 * on each resize or scroll.
 */
#include "outputs/CMPIPDlg.h"

#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/LanguageRelabel.h"
#include "controls/PaintedText.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "device/tables/TextTables.h"
#include "outputs/CMpipLayerInfoDlg.h"
#include "platform/ProgramFolder.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace slate {

namespace {

constexpr COLORREF kOrange = 0x009CEF;
constexpr COLORREF kLight = 0xD5D5D5;
constexpr COLORREF kSeparator = 0x141414;
constexpr COLORREF kSignal = 0x00FF00;
constexpr COLORREF kNoSignal = 0x0000FF;
constexpr int kStripWidth = 305;
constexpr int kPageButton = 26;
constexpr int kCheckSize = 16;
constexpr int kPicture = 64;

// Converts the editor's edge-based rectangles into Qt rectangles for hit tests and painting.
QRect FromEdges(const EdgeRect &r) { return r.toQRect(); }

// The 16-pixel bold font, made smaller until the text fits the width.
QFont FittedFont(const QString &text, int width)
{
    // Tries heights from 16 downwards and stops at the first that fits, or at 8 even if the text
    // is still too wide. For example, text 120 px wide at 16 in a 100 px column ends at the first
    // smaller height whose advance is 100 or less.
    for (int height = 16;; --height) {
        const QFont font = SkinFont(height, QFont::Bold);
        if (QFontMetrics(font).horizontalAdvance(text) <= width || height <= 8)
            return font;
    }
}

} // namespace

// Owns an editor built with empty hooks; the delegated constructor replaces those hooks with the
// panel's own.
CMPIPDlg::CMPIPDlg(OutputTable &outputs, const InputTable &inputs, Services services, QWidget *parent)
    : CMPIPDlg(std::make_unique<MpipLayoutEditor>(outputs, inputs, MpipLayoutEditor::Hooks{}), nullptr, outputs, inputs,
               std::move(services), parent)
{
}

// Uses a caller's editor without owning it, so that editor must outlive the panel; its hooks are
// replaced here too.
CMPIPDlg::CMPIPDlg(MpipLayoutEditor &editor, OutputTable &outputs, const InputTable &inputs, Services services,
                   QWidget *parent)
    : CMPIPDlg(nullptr, &editor, outputs, inputs, std::move(services), parent)
{
}

// Exactly one of own and shared is set, and m_editor binds to whichever it is.
CMPIPDlg::CMPIPDlg(std::unique_ptr<MpipLayoutEditor> own, MpipLayoutEditor *shared, OutputTable &outputs,
                   const InputTable &inputs, Services services, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_outputs(outputs),
      m_inputs(inputs),
      m_services(std::move(services)),
      m_ownEditor(std::move(own)),
      m_editor(shared ? *shared : *m_ownEditor)
{
    setObjectName(QStringLiteral("CMPIPDlg"));
    // paintEvent covers the whole widget with the background fill or image, so Qt need not erase
    // it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a pressed button, so the editor can return a hover cursor from MoveTo.
    setMouseTracking(true);

    // The properties dialog is created hidden and shown only when the editor's properties hook
    // asks for it; edits made there come back through UpdateWindowRect.
    m_pPropertiesDlg = new CMpipLayerInfoDlg(this);
    m_pPropertiesDlg->hide();
    m_pPropertiesDlg->SetWindowChanged([this](const _MPIP_WINDOW &window) { UpdateWindowRect(window); });

    MpipLayoutEditor::Hooks hooks;
    hooks.send = m_services.send;
    // Adds the panel as the first argument to the tell service, and does nothing when no service
    // is set.
    hooks.tell = [this](const QString &text) {
        if (m_services.tell)
            m_services.tell(this, text);
    };
    hooks.setMpipPort = m_services.setMpipPort;
    // The dialog's values are refreshed on every call, but it is shown and raised only when show
    // is true.
    hooks.properties = [this](_MPIP_WINDOW *window, bool show) {
        m_pPropertiesDlg->ShowWindowValues(window);
        if (show) {
            m_pPropertiesDlg->show();
            m_pPropertiesDlg->raise();
        }
    };
    hooks.enterPreviewView = m_services.enterPreviewView;
    // In the language of the moment: the editor may speak while the panel is hidden.
    hooks.overlapText = [this] {
        return Text("Previews Have Overlapping!", "预监窗口重叠!", "Окна просмотра перекрываются!");
    };
    hooks.limitText = [this] {
        return Text("Exceeded The Maximum Number Of Previews", "超过预监的最大画面数",
                    "Превышено наибольшее число окон просмотра");
    };
    // All hooks must be set before any editor call, since the editor reports through them.
    m_editor.SetHooks(std::move(hooks));

    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    bindControl(kButtonClose, m_btnClose);
    // Closing goes through PostCloseOnCommand rather than close() directly.
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });

    // Builds hidden page and action buttons coloured in states 1, 3 and 5; the layout methods show
    // them once they have a position.
    auto orangeButton = [this](const QString &caption, const QFont &font) {
        auto *button = new CButtonST(this);
        button->setText(caption);
        for (int state : {1, 3, 5})
            button->SetColor(state, kOrange);
        button->SetFlat(false);
        button->setFont(font);
        button->hide();
        return button;
    };
    m_btnSet = orangeButton(QStringLiteral("Set"), SkinFont(13, QFont::Bold));
    bindControl(kButtonSet, m_btnSet);
    connect(m_btnSet, &QAbstractButton::clicked, this, &CMPIPDlg::OnSet);
    for (int k = 0; k < 3; ++k) {
        CButtonST *button = orangeButton(QString::number(k + 1), SkinFont(20, QFont::Bold));
        button->SetCheckMode(true);
        // Type pages are 1-based, so button 0 starts checked for page 1.
        button->SetChecked(k == 0);
        bindControl(kTypePageButtonIds[k], button);
        m_typePageButtons[std::size_t(k)] = button;
        // Passes k + 1 because ShowTypePage takes 1-based page numbers.
        connect(button, &QAbstractButton::clicked, this, [this, k] { ShowTypePage(k + 1); });
    }

    // Hidden until RelayoutControls finds the layout wider than the panel.
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &CMPIPDlg::OnScrolled);

    resize(1400, 760);
    // Narrower than its layout it scrolls sideways (the screen beside the
    // navigation bar may be narrower); as low as the editor and "Set" below it
    // take over the scroll bar, the picker's pages shorter.
    setMinimumSize(kMpipCanvas.right + 30, 560);
    // Runs last because it reads widget width and label rectangles.
    ApplyLanguage();
}

CMPIPDlg::~CMPIPDlg() = default;

// ---------------------------------------------------------------- layout

void CMPIPDlg::SetPortCount(int count)
{
    // When the current port page no longer has any ports it falls back to page 0. With eight ports
    // a page and 10 ports, page 2 starts at port 16, 16 >= 10, so page 0 is shown.
    m_editor.SetPortCount(count);
    if (m_portPage * kPortsPerPage >= std::max(1, m_editor.PortCount()))
        m_portPage = 0;
    // Page buttons, picker and Set button all depend on the port count, so each is refreshed here.
    LayoutPortPages();
    LayoutPicker();
    UpdateSetButton();
    update();
}

void CMPIPDlg::Reset()
{
    // SetPortCount(0) below hides the picker and page buttons after the editor is cleared.
    m_editor.Reset();
    m_portPage = 0;
    SetPortCount(0);
}

QSize CMPIPDlg::sizeHint() const { return QSize(kLayoutWidth, minimumHeight()); }

// Never narrower than kLayoutWidth; the part that doesn't fit is reached by scrolling.
int CMPIPDlg::LayoutWidth() const { return std::max(width(), kLayoutWidth); }

// With the scroll bar shown, the usable height ends at its top, so the picker pages stop above it.
int CMPIPDlg::LayoutHeight() const { return m_scrollBar->isHidden() ? height() : m_scrollBar->y(); }

void CMPIPDlg::RelayoutControls()
{
    // Layout is skipped while minimised; the picker also returns early in that state.
    if (isMinimized())
        return;
    // hidden is how many layout pixels don't fit. A layout 200 px wider than the panel gives a
    // scroll range of 0–200, with one panel width as a page step.
    const int hidden = LayoutWidth() - width();
    if (hidden > 0) {
        const int extent = m_scrollBar->sizeHint().height();
        m_scrollBar->setGeometry(0, height() - extent, width(), extent);
        m_scrollBar->setRange(0, hidden);
        m_scrollBar->setPageStep(width());
        m_scrollBar->setSingleStep(90);
        m_scrollBar->show();
    } else {
        m_scrollBar->hide();
        // With nothing hidden the scroll offset returns to 0, so no control stays shifted.
        m_scrollBar->setValue(0);
    }
    // Read after setRange, which clamps the value to the new range.
    m_scrollX = m_scrollBar->value();
    // The port strip sits at the right edge of the layout, not of the widget, so it scrolls with
    // the content.
    m_stripLeft = LayoutWidth() - kStripWidth;
    // The close button belongs to the caption, which never scrolls.
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    // The Set button is pinned 38 px above the usable bottom and moves sideways with the scroll.
    m_btnSet->setGeometry(20 - m_scrollX, LayoutHeight() - 38, 128, 28);
    m_btnClose->raise();
    // Re-lays out port pages and picker at the new scroll offset.
    SetPortCount(m_editor.PortCount());
}

void CMPIPDlg::OnScrolled(int value)
{
    // Values already applied are ignored, so only a real scroll change re-lays out and repaints.
    if (value == m_scrollX)
        return;
    RelayoutControls();
    update();
}

QRect CMPIPDlg::PortRect(int port) const
{
    // Only the row within the page matters; PortOnPage decides visibility. Port 10 with eight
    // ports a page is row 2, top 66 + 120 = 186.
    const int row = port % kPortsPerPage;
    return QRect(m_stripLeft + 30, 66 + 60 * row, 100, 50);
}

QRect CMPIPDlg::InputBoxRect(int port) const
{
    const QRect button = PortRect(port);
    // The input box starts 180 px after the port button's left edge, leaving an 80 px gap where
    // the arrow is drawn.
    return QRect(button.left() + 100 + 80, button.top(), 80, button.height());
}

CButtonST *CMPIPDlg::PortPageButton(int page) const
{
    // Returns nullptr for a page with no button yet.
    return page >= 0 && page < int(m_portPageButtons.size()) ? m_portPageButtons[std::size_t(page)] : nullptr;
}

CButtonST *CMPIPDlg::TypePageButton(int page) const
{
    // 1-based; returns nullptr outside pages 1–3.
    return page >= 1 && page <= 3 ? m_typePageButtons[std::size_t(page - 1)] : nullptr;
}

void CMPIPDlg::LayoutPortPages()
{
    // One page of eight ports a button, as many buttons as the ports need: no
    // port is out of reach.
    const int pages = (m_editor.PortCount() + kPortsPerPage - 1) / kPortsPerPage;
    // Buttons are created on demand and never deleted; spare ones are hidden below. Only the first
    // five get control ids.
    while (int(m_portPageButtons.size()) < pages) {
        const int k = int(m_portPageButtons.size());
        auto *button = new CButtonST(this);
        button->setText(QString::number(k + 1));
        for (int state : {1, 3, 5})
            button->SetColor(state, kOrange);
        button->SetFlat(false);
        button->setFont(SkinFont(20, QFont::Bold));
        button->SetCheckMode(true);
        if (k < 5)
            bindControl(kPortPageButtonIds[k], button);
        connect(button, &QAbstractButton::clicked, this, [this, k] { ShowPortPage(k); });
        m_portPageButtons.push_back(button);
    }
    for (int k = 0; k < int(m_portPageButtons.size()); ++k) {
        CButtonST *button = m_portPageButtons[std::size_t(k)];
        button->SetChecked(k == m_portPage);
        if (k >= pages) {
            button->hide();
            continue;
        }
        // Right-aligned: the last button ends 34 px from the layout's right edge, and each earlier
        // one sits 36 px further left.
        const int right = LayoutWidth() - 34 - (pages - 1 - k) * (kPageButton + 10);
        button->setGeometry(right - kPageButton - m_scrollX, 0, kPageButton, kPageButton);
        button->show();
    }
    // Stored in layout coordinates (the scroll is added back), 50 px left of the first page
    // button, and empty with no pages.
    m_pageLabel = pages > 0 ? QRect(m_portPageButtons[0]->x() + m_scrollX - 50, 0, 50, kPageButton) : QRect();
}

void CMPIPDlg::LayoutPicker()
{
    // The type buttons are hidden first, so with no ports or while minimised none stay visible.
    for (CButtonST *button : m_typePageButtons)
        button->hide();
    if (m_editor.PortCount() <= 0 || isMinimized())
        return;
    const QRect first(m_stripLeft - 346, 90, kCheckSize, kCheckSize);
    for (int i = 0; i < kMpipLayoutCount; ++i) {
        QRect check;
        // Four boxes a row, 90 px apart; a new row starts 80 px below the box four places earlier
        // (16 px box plus 64 px).
        if (i == 0 || i % m_typesPerPage == 0)
            check = first;
        else if (i % 4 != 0)
            check = m_checkRects[std::size_t(i - 1)].translated(90, 0);
        else
            check = QRect(m_checkRects[std::size_t(i - 4)].left(), m_checkRects[std::size_t(i - 4)].bottom() + 1 + 64,
                          kCheckSize, kCheckSize);
        QRect picture(check.right() + 1, check.center().y() - kPicture / 2 + 1, kPicture, kPicture);
        // When a picture would reach the usable bottom, that index becomes the page size and the
        // box moves back to the first position. The modulo test stops the first item of a page
        // from splitting again.
        if (picture.bottom() >= LayoutHeight() && i % m_typesPerPage != 0) {
            // A page ends where the panel does.
            m_typesPerPage = i;
            check = first;
            picture = QRect(check.right() + 1, check.center().y() - kPicture / 2 + 1, kPicture, kPicture);
        }
        m_checkRects[std::size_t(i)] = check;
        m_pictureRects[std::size_t(i)] = picture;
    }
    // Equals the ceiling of 65 over the page size, capped at three. A page size of 24 gives 88 /
    // 24 = 3 pages; 40 gives 104 / 40 = 2.
    m_typePageCount = std::min(3, (m_typesPerPage + 64) / m_typesPerPage);
    const QRect box3 = m_checkRects[3];
    for (int k = 0; k < m_typePageCount; ++k) {
        // Page buttons are right-aligned 69 px past the fourth check box and 58 px above it, and
        // shift with the scroll.
        const int right = box3.right() + 1 + 69 - (m_typePageCount - 1 - k) * (kPageButton + 10);
        m_typePageButtons[std::size_t(k)]->setGeometry(right - kPageButton - m_scrollX, box3.top() - 58, kPageButton,
                                                       kPageButton);
        m_typePageButtons[std::size_t(k)]->show();
    }
}

QRect CMPIPDlg::LayoutBoxRect(int code) const
{
    // An empty rectangle means not hittable, either because the code is out of range or because no
    // ports exist.
    if (code < 0 || code >= kMpipLayoutCount || m_editor.PortCount() <= 0)
        return {};
    const int first = m_typesPerPage * (m_typePage - 1);
    // Only codes on the shown type page count. A page size of 24 on page 2 covers codes 24–47.
    if (code < first || code >= first + m_typesPerPage)
        return {};
    return m_pictureRects[std::size_t(code)];
}

void CMPIPDlg::ShowPortPage(int page)
{
    const int pages = (m_editor.PortCount() + kPortsPerPage - 1) / kPortsPerPage;
    // Out-of-range pages are ignored, so the checked button and m_portPage stay as they were.
    if (page < 0 || page >= pages)
        return;
    m_portPage = page;
    for (int k = 0; k < int(m_portPageButtons.size()); ++k)
        m_portPageButtons[std::size_t(k)]->SetChecked(k == page);
    update();
}

void CMPIPDlg::ShowTypePage(int page)
{
    // Pages past the current page count are rejected, which can be fewer than the three buttons.
    if (page < 1 || page > m_typePageCount)
        return;
    m_typePage = page;
    for (int k = 0; k < 3; ++k)
        m_typePageButtons[std::size_t(k)]->SetChecked(k + 1 == page);
    update();
}

void CMPIPDlg::UpdateSetButton() { m_btnSet->setVisible(m_editor.OffersSet()); }

PortId CMPIPDlg::PortOutputId(int port) const
{
    // A port with an editor record reports its own output port. Otherwise the port-th output of
    // the multi-preview type is used, so port 1 is the second such output, or kNoPort if there are
    // fewer.
    if (const _MPIP_INFO *record = m_editor.PortRecord(port))
        return record->outputPort();
    int n = 0;
    for (const _OUTPUT_INFO &output : m_outputs.entries()) {
        if (!output.port || PortTypeMaskOf(output.port->id) != PortType::OutMultiPreview)
            continue;
        if (n++ == port)
            return output.port->id;
    }
    return kNoPort;
}

// ---------------------------------------------------------------- language

QString CMPIPDlg::Text(const char *english, const char *chinese, const char *russian) const
{
    // Chooses by the current language each time, so hooks calling it stay current even while the
    // panel is hidden.
    return ByLanguage(QString::fromUtf8(english), QString::fromUtf8(chinese), QString::fromUtf8(russian));
}

void CMPIPDlg::ApplyLanguage()
{
    // Relabels the bound controls first, then the texts painted by the panel.
    ApplyLangToDialog(this, *this, kDialogId);
    // Each painted text repaints only where it is drawn, and only when it changed.
    const QString title = Text("Multi-Preview Information", "多画面预监", "Мультипросмотр");
    SetPaintedText(this, m_strTitle, title, PanelCaptionTextRect(width(), m_strTitle, title));
    SetPaintedText(this, m_strPage, Text("Page:", "页面:", "Стр.:"), m_pageLabel);
    const bool ports = m_editor.PortCount() > 0;
    // Without ports the column and picker labels get empty rectangles and aren't painted.
    SetPaintedText(this, m_strPortColumn, Text("Multi-Pre. Port:", "多预监端口:", "Порт мультипр.:"),
                   ports ? PortColumnLabelRect() : QRect());
    SetPaintedText(this, m_strInputColumn, Text("Input Port:", "输入端口:", "Входной порт:"),
                   ports ? InputColumnLabelRect() : QRect());
    SetPaintedText(this, m_strPicker, Text("Multi-Pre. Type:", "多预监类型:", "Тип мультипр.:"),
                   ports ? PickerLabelRect() : QRect());
    m_pPropertiesDlg->ApplyLanguage();
}

// ---------------------------------------------------------------- editor entry points

void CMPIPDlg::OnPreviewWindowReply(const _MPIP_WINDOW &window)
{
    // The repaint covers the whole widget because the reply can change any window.
    m_editor.OnPreviewWindowReply(window);
    update();
}

void CMPIPDlg::UpdateWindowRect(const _MPIP_WINDOW &window)
{
    m_editor.UpdateWindowRect(window);
    // A 10 px margin covers the canvas border, drawn 3 px outside it with a 5 px pen.
    UpdateLayoutRect(FromEdges(kMpipCanvas).adjusted(-10, -10, 10, 10));
}

int CMPIPDlg::DropSource(const _PORT_INFO *source, QPoint globalPoint)
{
    // Returns 1 when the drop was taken, 0 when the panel is hidden, the source is null or the
    // point is outside.
    if (!isVisible() || !source)
        return 0;
    const QPoint local = mapFromGlobal(globalPoint);
    if (!rect().contains(local))
        return 0;
    const QPoint p = ToLayout(local);
    const MpipRects &rects = m_editor.WindowRects();
    // Preview windows are tested before input boxes, and only input boxes of ports on the shown
    // page count.
    for (int k = 0; k < kMpipWindowCount; ++k) {
        if (rects[std::size_t(k)].contains(p)) {
            m_editor.DropOnWindow(k, source->id);
            update();
            return 1;
        }
    }
    for (int port = 0; port < m_editor.PortCount(); ++port) {
        if (PortOnPage(port) && InputBoxRect(port).contains(p)) {
            m_editor.SetPortInput(port, source->id);
            UpdateLayoutRect(InputBoxRect(port).adjusted(-2, -2, 2, 2));
            return 1;
        }
    }
    return 0;
}

void CMPIPDlg::DropInput(const _PORT_INFO &input)
{
    m_editor.DropInput(input.id);
    update();
}

void CMPIPDlg::OnSet() { m_editor.Set(); }

void CMPIPDlg::OnMenuCommand(int id)
{
    switch (id) {
    case kMenuDeleteInputPort:
        // m_contextPort was set by contextMenuEvent just before the menu ran.
        m_editor.DeletePortInput(m_contextPort);
        break;
    case kMenuAddPreview: m_editor.AddPreview(); break;
    case kMenuDeletePreview: m_editor.DeletePreview(); break;
    case kMenuProperty: m_editor.ShowProperty(); break;
    default: break;
    }
    update();
}

// ---------------------------------------------------------------- painting

// The layout pictures are read when the panel first paints: most sessions never open it.
void CMPIPDlg::LoadPictures()
{
    // The flag is set before loading, so a missing file is never retried; paint code skips null
    // images.
    if (m_picturesLoaded)
        return;
    m_picturesLoaded = true;
    m_background = LoadPngResource(106);
    for (int code = 0; code < kMpipLayoutCount; ++code)
        m_pictures[std::size_t(code)] =
            LoadPngFile(platform::programFile(QStringLiteral("Image/MPIP/") + GetLayoutImageName(code)));
    m_checkOut = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
    m_checkIn = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));
    m_arrow = LoadPngFile(platform::programFile(QStringLiteral("Image/arrow.png")));
}

void CMPIPDlg::paintEvent(QPaintEvent *)
{
    LoadPictures();
    QPainter painter(this);
    if (m_background.isNull()) {
        painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    } else {
        // Scaled once a size: a drag repaints the canvas many times a second.
        if (m_scaledBackground.size() != size())
            m_scaledBackground = m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                     .convertToFormat(QImage::Format_RGB32);
        painter.drawImage(0, 0, m_scaledBackground);
    }
    const bool ports = m_editor.PortCount() > 0;
    const QPoint scrolled(-m_scrollX, 0);
    if (ports) {
        painter.translate(scrolled);
        painter.setPen(QPen(ColorFromRef(kSeparator), 2));
        // Separators sit 20 px left of the port column and 2 px left of the picker; the canvas
        // frame is 5 px wide just outside it.
        const int x1 = PortRect(0).left() - 20, x2 = m_checkRects[0].left() - 2;
        painter.drawLine(x1, 0, x1, height());
        painter.drawLine(x2, 0, x2, height());
        painter.setPen(QPen(ColorFromRef(kSeparator), 5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(FromEdges(kMpipCanvas).adjusted(-3, -3, 2, 2));
        // The caption doesn't scroll, so the transform is reset before it and the scroll reapplied
        // after.
        painter.resetTransform();
    }
    DrawPanelCaption(painter, width(), m_strTitle);
    painter.translate(scrolled);
    if (ports && !m_pageLabel.isEmpty()) {
        painter.setFont(SkinFont(16, QFont::Bold));
        painter.setPen(ColorFromRef(kOrange));
        painter.drawText(m_pageLabel, Qt::AlignCenter, m_strPage);
    }
    // With no ports only the background, caption and page label area are drawn.
    if (!ports)
        return;
    PaintWindows(painter);
    PaintPorts(painter);
    PaintPicker(painter);
}

void CMPIPDlg::PaintWindows(QPainter &painter)
{
    const _MPIP_INFO *record = m_editor.DisplayedRecord();
    if (!record)
        return;
    painter.setFont(SkinFont(13, QFont::Bold));
    painter.setBrush(Qt::NoBrush);
    for (int k = 0; k < kMpipWindowCount; ++k) {
        const EdgeRect &r = m_editor.WindowRects()[std::size_t(k)];
        // Windows that are switched off or have no rectangle are skipped.
        if (!record->windows[std::size_t(k)].ONOFF || r.isEmpty())
            continue;
        const QRect box = FromEdges(r);
        painter.setPen(QPen(ColorFromRef(kOrange), 1));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        const bool selected = m_editor.WindowSelected(k);
        if (selected) {
            painter.setPen(QPen(ColorFromRef(kLight), 2));
            painter.drawRect(box.adjusted(2, 2, -3, -3));
        }
        const MpipWindowLabel label =
            MpipWindowLabelOf(m_inputs, PortId(record->MPREVIEWIPPORT[std::size_t(k)] & 0xFFFF));
        // A selected window uses the light colour; otherwise the colour shows whether the input
        // has a signal.
        painter.setPen(ColorFromRef(selected ? kLight : label.hasSignal ? kSignal : kNoSignal));
        // Names are centred in 20 px bands at a quarter and three quarters of the height. A 200 px
        // box puts them at 40–60 and 140–160 from its top.
        const int quarter = box.height() / 4;
        painter.drawText(QRect(box.left(), box.top() + quarter - 10, box.width(), 20), Qt::AlignCenter,
                         label.portName);
        painter.drawText(QRect(box.left(), box.top() + 3 * quarter - 10, box.width(), 20), Qt::AlignCenter,
                         label.inputName);
    }
}

void CMPIPDlg::PaintPorts(QPainter &painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(ColorFromRef(kOrange));
    const QRect portLabel = PortColumnLabelRect(), inputLabel = InputColumnLabelRect();
    painter.setFont(FittedFont(m_strPortColumn, portLabel.width()));
    painter.drawText(portLabel, Qt::AlignLeft | Qt::AlignVCenter, m_strPortColumn);
    painter.setFont(FittedFont(m_strInputColumn, inputLabel.width()));
    painter.drawText(inputLabel, Qt::AlignLeft | Qt::AlignVCenter, m_strInputColumn);
    painter.setFont(SkinFont(16, QFont::Bold));
    const bool noOutputs = m_outputs.empty();
    for (int port = 0; port < m_editor.PortCount(); ++port) {
        if (!PortOnPage(port))
            continue;
        const QRect button = PortRect(port), input = InputBoxRect(port);
        painter.setPen(QPen(ColorFromRef(kOrange), 1));
        painter.drawRect(button.adjusted(0, 0, -1, -1));
        if (port == m_editor.SelectedPort()) {
            painter.setPen(QPen(ColorFromRef(kLight), 2));
            painter.drawRect(button.adjusted(2, 2, -3, -3));
        }
        painter.setPen(ColorFromRef(kOrange));
        // With no outputs at all every port reads "N/A" instead of a looked-up name.
        painter.drawText(button, Qt::AlignCenter, noOutputs ? QStringLiteral("N/A") : GetOutputPortName(PortOutputId(port)));
        painter.drawRect(input.adjusted(0, 0, -1, -1));
        const _MPIP_INFO *record = m_editor.PortRecord(port);
        painter.setPen(ColorFromRef(kLight));
        painter.drawText(input, Qt::AlignCenter, record ? record->PORTINPUTNAME : QString());
        if (!m_arrow.isNull()) {
            const QRect gap(button.right() + 1, button.top(), input.left() - button.right() - 1, button.height());
            // The arrow is centred in the gap between the port button and its input box.
            painter.drawImage(QRect(QPoint(0, 0), m_arrow.size()).translated(gap.center() - m_arrow.rect().center()),
                              m_arrow);
        }
    }
}

void CMPIPDlg::PaintPicker(QPainter &painter)
{
    // Draws only the codes of the shown type page, with the checked picture on the editor's
    // selected layout.
    const int first = m_typesPerPage * (m_typePage - 1);
    const int end = std::min(kMpipLayoutCount, first + m_typesPerPage);
    for (int code = first; code < end; ++code) {
        const QImage &check = code == m_editor.SelectedLayout() ? m_checkIn : m_checkOut;
        if (!check.isNull())
            painter.drawImage(m_checkRects[std::size_t(code)].topLeft(), check);
        const QImage &picture = m_pictures[std::size_t(code)];
        if (!picture.isNull())
            painter.drawImage(m_pictureRects[std::size_t(code)], picture);
    }
    painter.setFont(SkinFont(16, QFont::Bold));
    painter.setPen(ColorFromRef(kOrange));
    painter.drawText(PickerLabelRect(), Qt::AlignLeft | Qt::AlignVCenter, m_strPicker);
}

QRect CMPIPDlg::PortColumnLabelRect() const
{
    const QRect first = PortRect(0), box = InputBoxRect(0);
    // Runs from 12 px left of the port buttons to 8 px before the input label. With the button at
    // L, the width is (L + 168) − (L − 12) − 8 = 172.
    return QRect(first.left() - 12, first.top() - 30, box.left() - 12 - (first.left() - 12) - 8, 20);
}

QRect CMPIPDlg::InputColumnLabelRect() const
{
    const QRect box = InputBoxRect(0);
    // Stretches to 4 px short of the layout's right edge.
    return QRect(box.left() - 12, box.top() - 30, LayoutWidth() - 4 - (box.left() - 12), 20);
}

QRect CMPIPDlg::PickerLabelRect() const { return QRect(m_checkRects[0].left(), 46, 300, 22); }

// ---------------------------------------------------------------- mouse

void CMPIPDlg::mousePressEvent(QMouseEvent *event)
{
    // A frame drag, when StartFrameDragAt starts one, takes the press entirely.
    if (StartFrameDragAt(this, event->globalPosition().toPoint(), event->button()))
        return;
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // All hit tests work in layout coordinates, so the scroll offset is removed first.
    const QPoint p = ToLayout(event->position().toPoint());
    // Canvas, port and picker hit tests all run on the same press; each loop stops at its first
    // hit.
    if (m_editor.PressWindows(p))
        UpdateLayoutRect(FromEdges(kMpipCanvas).adjusted(-10, -10, 10, 10));
    for (int port = 0; port < m_editor.PortCount(); ++port) {
        if (PortOnPage(port) && PortRect(port).contains(p)) {
            m_editor.SelectPort(port);
            UpdateSetButton();
            update();
            break;
        }
    }
    for (int code = 0; code < kMpipLayoutCount; ++code) {
        const QRect picture = LayoutBoxRect(code);
        // LayoutBoxRect's empty result excludes codes off the shown page, and the check box also
        // counts as a hit.
        if (!picture.isEmpty() && (picture.contains(p) || m_checkRects[std::size_t(code)].contains(p))) {
            m_editor.PickLayout(code);
            UpdateSetButton();
            update();
            break;
        }
    }
}

void CMPIPDlg::mouseMoveEvent(QMouseEvent *event)
{
    // The editor returns a cursor only when the move concerns it; the canvas is repainted only
    // while a drag mode is active.
    if (const auto cursor = m_editor.MoveTo(ToLayout(event->position().toPoint()))) {
        setCursor(*cursor);
        if (m_editor.DragMode() != 0)
            UpdateLayoutRect(FromEdges(kMpipCanvas).adjusted(-10, -10, 10, 10));
    }
}

void CMPIPDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the left button ends an editor drag.
    if (event->button() != Qt::LeftButton)
        return;
    m_editor.Release();
    UpdateLayoutRect(FromEdges(kMpipCanvas).adjusted(-10, -10, 10, 10));
}

void CMPIPDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_editor.DoubleClick(ToLayout(event->position().toPoint()));
}

void CMPIPDlg::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint p = ToLayout(event->pos());
    for (int port = 0; port < m_editor.PortCount(); ++port) {
        // Opens a delete menu for the input box under the pointer on the shown page, remembering
        // its port for OnMenuCommand.
        if (!PortOnPage(port) || !InputBoxRect(port).contains(p))
            continue;
        m_contextPort = port;
        QMenu menu(this);
        QString text = LoadLangString(u"IDS_DELINPUTPORT");
        QAction *remove = menu.addAction(text.isEmpty() ? QStringLiteral("Delete the Input Port") : text);
        if (menu.exec(event->globalPos()) == remove)
            OnMenuCommand(kMenuDeleteInputPort);
    }
    if (!m_editor.OffersWindowMenu(p))
        return;
    QMenu menu(this);
    // Uses the language file's text, or the English fallback when the key is missing.
    auto label = [](const char16_t *key, const char *fallback) {
        const QString text = LoadLangString(key);
        return text.isEmpty() ? QString::fromLatin1(fallback) : text;
    };
    QAction *add = menu.addAction(label(u"IDS_MULTI_ADDPREVIEW", "Add A Preview"));
    QAction *remove = menu.addAction(label(u"IDS_MULTI_DELETEAPREVIEW", "Delete A Preview"));
    QAction *property = menu.addAction(label(u"IDS_MULTI_PROPERTY", "Property"));
    // SelectWindowAt both selects and reports the hit, and it returns a negative value off the
    // windows; Delete and Property need a window.
    const bool onWindow = m_editor.SelectWindowAt(p) >= 0;
    remove->setEnabled(onWindow);
    property->setEnabled(onWindow);
    // Repaints before exec blocks, so the new selection is visible while the menu is open.
    update();
    QAction *chosen = menu.exec(event->globalPos());
    if (chosen == add)
        OnMenuCommand(kMenuAddPreview);
    else if (chosen == remove)
        OnMenuCommand(kMenuDeletePreview);
    else if (chosen == property)
        OnMenuCommand(kMenuProperty);
}

// ---------------------------------------------------------------- frame

void CMPIPDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every resize recomputes the scroll range and all control positions.
    RelayoutControls();
}

void CMPIPDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Calls the service, if one is set, each time the panel is shown.
    if (m_services.enterPreviewView)
        m_services.enterPreviewView();
}

void CMPIPDlg::closeEvent(QCloseEvent *event)
{
    // Accepted, the panel is only hidden: it lives as long as the work area.
    event->accept();
    // Reports the navigation button released before announcing the close.
    emit buttonStateChanged(true);
    emit panelClosed();
}

void CMPIPDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // NavigationButtonUpAfter yields a value only for changes that affect the navigation button.
    if (const auto up = NavigationButtonUpAfter(*this, *event))
        emit buttonStateChanged(*up);
}

void CMPIPDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys that IsPanelCloseKey reports are accepted and dropped here, so they never reach the
    // base handler.
    if (IsPanelCloseKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace slate
