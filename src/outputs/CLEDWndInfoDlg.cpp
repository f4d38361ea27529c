/*
 * A frameless floating panel that shows one output screen's place on the wall, its resolution, its
 * name and its levels, above a paged grid of output tiles. Its controls live on a page inside a
 * scroll area. The panel filters the page's events (paint, press, drag) and the edits' keys, focus
 * loss and wheel turns, so most input passes through eventFilter. The shown page, the selected
 * tile and Select All are kept in m_model, which also sends level changes; wall changes and drops
 * are handed to the canvas when there is one. Layout runs in a fixed order: the controls are
 * placed, the tiles are laid out below the level group, and the page's height is taken from the
 * tiles.
 */
#include "outputs/CLEDWndInfoDlg.h"

#include "controls/CBitmapSlider.h"
#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/CSmartEdit_bmpSlider.h"
#include "controls/CSxGroupBox.h"
#include "controls/LanguageRelabel.h"
#include "controls/PaintedText.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/files/LeadingInt.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "outputs/OutputLevels.h"
#include "platform/ProgramFolder.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <initializer_list>

namespace slate {

namespace {

// Rows of a page relative to the first tile's top: (top, bottom), and the
// right tile's top where it differs.
constexpr int kRowTop[8] = {0, 47, 93, 140, 186, 232, 279, 325};
constexpr int kRowTopRight[8] = {0, 47, 93, 140, 186, 232, 278, 325};
constexpr int kRowBottom[8] = {45, 93, 138, 185, 231, 278, 324, 370};

// The width of the page content; the panel adds a scroll bar's width to it.
constexpr int kPanelWidth = 340;
// Where the scrolled page begins, below the caption; the controls' places
// below are the panel's, less this.
constexpr int kPageTop = kPanelCaptionHeight + 2;
constexpr int kGroupTop = 152;
constexpr int kGroupHeight = 176;
constexpr int kPageButtonWidth = 30;
constexpr int kPageButtonHeight = 65;
constexpr int kPageImage = 32852;
constexpr int kPageImageChosen = 32853;

constexpr COLORREF kTileFrame = 0x64FFFF;
constexpr COLORREF kTileText = 0x00FF00;
constexpr COLORREF kSelectedFrame = 0x0000FF;

// The four edits of the screen's place on the wall: they take Enter, focus loss and the wheel
// through the panel's filter.
bool IsWallEdit(int id)
{
    return id == CLEDWndInfoDlg::kEditLeft || id == CLEDWndInfoDlg::kEditTop || id == CLEDWndInfoDlg::kEditWidth
           || id == CLEDWndInfoDlg::kEditHeight;
}

// The three edits paired with sliders; they take Enter and focus loss through the filter, but not
// the wheel.
bool IsLevelEdit(int id)
{
    return id == CLEDWndInfoDlg::kEditBrightness || id == CLEDWndInfoDlg::kEditContrast
           || id == CLEDWndInfoDlg::kEditTime;
}

// Blanks, at most one sign, then a digit: what LeadingInt reads as a number.
bool OutputEditHoldsNumber(const QString &text)
{
    // " -12x" holds a number, while "-", "+ 5" and an empty text do not: the digit must follow the
    // sign directly.
    const QString t = text.trimmed();
    const qsizetype first = !t.isEmpty() && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    return first < t.size() && t[first].isDigit();
}

QString Resolution(const _SCREEN_INFO &screen)
{
    // Width and height are joined by a multiplication sign: 1920 and 1080 give "1920×1080".
    return QStringLiteral("%1×%2").arg(screen.outputWidth).arg(screen.outputHeight);
}

} // namespace

CLEDWndInfoDlg::CLEDWndInfoDlg(OutputTable &outputs, CPaintDlg *canvas, OutputCommandSender send, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_model(outputs, std::move(send)), m_pCanvas(canvas)
{
    setObjectName(QStringLiteral("CLEDWndInfoDlg"));
    // paintEvent fills the whole panel, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = SkinFont(16);
    m_fontBold = SkinFont(20, QFont::Bold);
    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area does not resize the page; resizeEvent sizes it.
    m_scroller->setWidgetResizable(false);
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("OutputInfoPage"));
    m_page->setAttribute(Qt::WA_OpaquePaintEvent);
    // Everything the page receives goes through eventFilter to PageEvent.
    m_page->installEventFilter(this);
    m_scroller->setWidget(m_page);
    // The order matters: PlaceControls gives the level group its geometry, and LayoutTiles builds
    // the tiles and page buttons below that group.
    CreateControls();
    PlaceControls();
    LayoutTiles();
    // The page is as tall as the tiles reach, plus an 8-pixel margin.
    m_pageHeight = TileArea().bottom() + 1 + 8;
    // As wide as the content and a scroll bar beside it: the page buttons
    // along the right edge stay whole when a small screen makes it scroll.
    const int width = kPanelWidth + m_scroller->verticalScrollBar()->sizeHint().width();
    setMinimumSize(width, kMinimumScrolledHeight);
    // At first the panel is tall enough to show the whole page without scrolling.
    resize(width, kPageTop + m_pageHeight);
    // Relabels the controls and places them again for the new label widths.
    ApplyLanguage();
}

void CLEDWndInfoDlg::CreateControls()
{
    // Made on the panel, not on the page, so it stays in the caption when the page scrolls.
    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    bindControl(kButtonClose, m_btnClose);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });

    // Labels take the skin's text colour and are bound to their id, so relabelling and placing can
    // find them.
    auto label = [this](int id, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), m_page);
        l->setFont(m_font);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
        l->setPalette(palette);
        bindControl(id, l);
    };
    label(kStaticReso, "Reso.");
    label(kStaticLeft, "H Pos.");
    label(kStaticTop, "V Pos.");
    label(kStaticWidth, "Width");
    label(kStaticHeight, "Height");
    for (int id : {kEditReso, kEditLeft, kEditTop, kEditWidth, kEditHeight, kEditName}) {
        auto *edit = new CMyEdit(m_page);
        bindControl(id, edit);
        // Only the wall edits get the filter here; the level edits get it in the slider loop
        // below.
        if (IsWallEdit(id))
            edit->installEventFilter(this);
    }
    // Shown until ShowOutput puts the screen's resolution here.
    controlAs<QLineEdit>(kEditReso)->setText(QStringLiteral("1920×1080"));
    controlAs<QLineEdit>(kEditReso)->setReadOnly(true);
    controlAs<QLineEdit>(kEditName)->setReadOnly(true);

    m_btnDownload = new CButtonST(m_page);
    m_btnDownload->setText(QStringLiteral("Download Output Settings"));
    m_btnReset = new CButtonST(m_page);
    m_btnReset->setText(QStringLiteral("Reset"));
    for (CButtonST *button : {m_btnDownload, m_btnReset}) {
        button->setFont(m_font);
        button->SetColor(CButtonST::BTNST_COLOR_FG_IN, 0xFFFFFF);
        button->SetColor(CButtonST::BTNST_COLOR_FG_OUT, skin::kText);
    }
    bindControl(kButtonDownload, m_btnDownload);
    bindControl(kButtonReset, m_btnReset);
    connect(m_btnDownload, &QAbstractButton::clicked, this, [this] {
        // Download is the canvas's command; without a canvas the button does nothing.
        if (m_pCanvas)
            m_pCanvas->OnCommand(CPaintDlg::kCmdDownloadOutputSettings);
    });
    connect(m_btnReset, &QAbstractButton::clicked, this, &CLEDWndInfoDlg::OnReset);

    m_groupLevels = new CSxGroupBox(m_page);
    m_groupLevels->setText(QStringLiteral("Brightness And Contrast"));
    m_groupLevels->SetBorderColor(skin::kFrame, skin::kFrame);
    m_groupLevels->SetTextColor(skin::kText);
    m_groupLevels->SetFont(SkinPointFont(10));
    bindControl(kGroupLevels, m_groupLevels);
    label(kStaticBrightness, "Brightness");
    label(kStaticContrast, "Contrast");
    label(kStaticTime, "Time Adj.");

    struct Pair {
        int slider, edit, maximum, steps, start;
    };
    // Brightness and contrast run from 0 to kShownLevelMax in 50 steps, starting at 50. Time runs
    // from 0 to kTimeAdjustMax in 100 steps, starting at 0. OnReset restores these starting
    // values.
    for (const Pair &pair : {Pair{kSliderBrightness, kEditBrightness, kShownLevelMax, 50, 50},
                             Pair{kSliderContrast, kEditContrast, kShownLevelMax, 50, 50},
                             Pair{kSliderTime, kEditTime, kTimeAdjustMax, 100, 0}}) {
        auto *slider = new CBitmapSlider(m_page);
        slider->LoadChannelImage();
        slider->LoadThumbImage();
        slider->SetBackgroundBitmap(106);
        bindControl(pair.slider, slider);
        auto *edit = new CSmartEdit_bmpSlider(m_page);
        bindControl(pair.edit, edit);
        edit->SetCharMask(SES_NUMBERS);
        // The edit finds its slider by id on the page and follows it once linked.
        edit->SetSlider(m_page, pair.slider);
        edit->SetRange(0, pair.maximum, pair.steps);
        edit->LinkSlider();
        edit->SetValue(pair.start);
        edit->installEventFilter(this);
        // The edit reports its slider's id; each level sends its own kind when its edit reports a
        // change.
        connect(edit, &CSmartEdit_bmpSlider::smartEditChanged, this, [this](int sliderId) {
            if (sliderId == kSliderBrightness)
                SendOutputAdjust(OutputAdjustKind::Brightness);
            else if (sliderId == kSliderContrast)
                SendOutputAdjust(OutputAdjustKind::Contrast);
            else if (sliderId == kSliderTime)
                SendOutputAdjust(OutputAdjustKind::Time);
        });
    }

    // Page buttons are numbered from 1 and act as radio buttons; a click shows that page.
    for (int page = 0; page < kOutputPageCount; ++page) {
        auto *button = new CGdipButton(m_page);
        button->Create(QString::number(page + 1), QRect(0, 0, kPageButtonWidth, kPageButtonHeight), m_page,
                       kPageButtons[std::size_t(page)]);
        button->LoadStdImage(kPageImage);
        button->LoadAltImage(kPageImageChosen);
        button->EnableRadio(true);
        button->SetCaptionFont(m_fontBold);
        bindControl(kPageButtons[std::size_t(page)], button);
        m_pageButtons[std::size_t(page)] = button;
        connect(button, &QAbstractButton::clicked, this, [this, page] { ShowPage(page + 1); });
    }
    // Needs every page button to be made first, since ShowPage sets the state of each one.
    ShowPage(1);
}

void CLEDWndInfoDlg::PlaceControls()
{
    const int rowHeight = 24;
    // Places are given in panel coordinates; the page sits kPageTop lower, so that amount is taken
    // off.
    auto place = [this](int id, int x, int y, int w, int h) {
        if (QWidget *c = control(id))
            c->setGeometry(x, y - kPageTop, w, h);
    };
    // Each label column is as wide as its longest text in the current
    // language; its edits give way, keeping their right edges.
    auto column = [this](std::initializer_list<int> ids, int least) {
        int widest = least;
        for (int id : ids)
            if (auto *l = controlAs<QLabel>(id))
                widest = std::max(widest, l->fontMetrics().horizontalAdvance(l->text()));
        return widest;
    };
    // With the left labels at most 55 wide, the left edits start at 62 and end at 152 (90 wide); a
    // label 60 wide moves them to start at 67, 85 wide.
    const int left = column({kStaticReso, kStaticLeft, kStaticWidth}, 55);
    const int right = column({kStaticTop, kStaticHeight}, 70);
    const int leftEdit = 5 + left + 2;
    // The right edits likewise start 5 pixels past their labels and end at 330.
    const int rightEdit = 160 + right + 5;
    place(kStaticReso, 5, 32, left, rowHeight);
    place(kEditReso, leftEdit, 32, 152 - leftEdit, rowHeight);
    place(kEditName, 160, 32, 170, rowHeight);
    place(kStaticLeft, 5, 60, left, rowHeight);
    place(kEditLeft, leftEdit, 60, 152 - leftEdit, rowHeight);
    place(kStaticTop, 160, 60, right, rowHeight);
    place(kEditTop, rightEdit, 60, 330 - rightEdit, rowHeight);
    place(kStaticWidth, 5, 88, left, rowHeight);
    place(kEditWidth, leftEdit, 88, 152 - leftEdit, rowHeight);
    place(kStaticHeight, 160, 88, right, rowHeight);
    place(kEditHeight, rightEdit, 88, 330 - rightEdit, rowHeight);
    place(kButtonDownload, 5, 118, 325, 28);
    place(kGroupLevels, 5, kGroupTop, 325, kGroupHeight);
    const int rows[3][3] = {{kStaticBrightness, kSliderBrightness, kEditBrightness},
                            {kStaticContrast, kSliderContrast, kEditContrast},
                            {kStaticTime, kSliderTime, kEditTime}};
    for (int r = 0; r < 3; ++r) {
        // Level rows are 40 apart, starting 24 below the group's top; labels and edits sit 6 lower
        // than the slider.
        const int y = kGroupTop + 24 + r * 40;
        place(rows[r][0], 12, y + 6, 88, rowHeight);
        QWidget *slider = control(rows[r][1]);
        // The slider keeps its own size; its edit is placed 6 pixels past the slider's right edge.
        slider->move(100, y - kPageTop);
        place(rows[r][2], 100 + slider->width() + 6, y + 6, 60, rowHeight);
    }
    // The reset button sits in the group's bottom-right corner, 10 pixels inside its right edge
    // and 8 above its bottom.
    place(kButtonReset, 5 + 325 - 95, kGroupTop + kGroupHeight - 34, 85, 26);
}

void CLEDWndInfoDlg::LayoutTiles()
{
    // The group is a child of the page, so these are page coordinates.
    const QRect box = m_groupLevels->geometry();
    // A 16 x 16 box inside the group's bottom-left corner, from 20 to 35 pixels right of its left
    // edge and ending 6 pixels above its outer bottom.
    m_rcSelectAll = QRect(QPoint(box.left() + 20, box.bottom() + 1 - 21), QPoint(box.left() + 35, box.bottom() + 1 - 6));
    const int y0 = box.bottom() + 1 + 3;
    // Tile k sits in row k / 2: even k in the left column (x 0..149) and odd k in the right (x
    // 151..300). Column 150 and the gaps between rows belong to no tile; row 0, for example,
    // covers y0 to y0 + 44.
    for (int k = 0; k < kOutputTilesPerPage; ++k) {
        const int row = k / 2;
        const bool left = k % 2 == 0;
        const int top = y0 + (left ? kRowTop[row] : kRowTopRight[row]);
        const int bottom = y0 + kRowBottom[row];
        m_tileRects[std::size_t(k)] = left ? QRect(QPoint(0, top), QPoint(149, bottom - 1))
                                           : QRect(QPoint(151, top), QPoint(300, bottom - 1));
    }
    // Page buttons stand right of the tiles at x 305, 70 pixels apart.
    for (int page = 0; page < kOutputPageCount; ++page)
        m_pageButtons[std::size_t(page)]->move(305, y0 + page * (kPageButtonHeight + 5));
}

QRect CLEDWndInfoDlg::TileArea() const
{
    // The span from the first tile to the last, gaps included; a press inside it counts as a tile
    // press.
    return QRect(m_tileRects[0].topLeft(), m_tileRects[kOutputTilesPerPage - 1].bottomRight());
}

void CLEDWndInfoDlg::ShowPage(int page)
{
    // The buttons follow the page the model keeps, not the argument.
    m_model.SetPage(page);
    for (int p = 0; p < kOutputPageCount; ++p) {
        CGdipButton *button = m_pageButtons[std::size_t(p)];
        const bool chosen = p + 1 == m_model.Page();
        button->SetChecked(chosen);
        button->SetCaptionColor(chosen ? skin::kAccent : skin::kText);
        button->update();
    }
    m_page->update();
}

void CLEDWndInfoDlg::ShowOutput(const _SCREEN_INFO *screen)
{
    // With no screen, the edits keep what they show.
    if (!screen)
        return;
    controlAs<QLineEdit>(kEditLeft)->setText(QString::number(screen->mosaicLeft));
    controlAs<QLineEdit>(kEditTop)->setText(QString::number(screen->mosaicTop));
    controlAs<QLineEdit>(kEditWidth)->setText(QString::number(screen->mosaicWidth));
    controlAs<QLineEdit>(kEditHeight)->setText(QString::number(screen->mosaicHeight));
    // Values from the processor or a file: shown within the edits' ranges.
    controlAs<CSmartEdit_bmpSlider>(kEditBrightness)->SetValue(ClampShownLevel(ShownLevel(screen->brightness)));
    controlAs<CSmartEdit_bmpSlider>(kEditContrast)->SetValue(ClampShownLevel(ShownLevel(screen->contrast)));
    controlAs<CSmartEdit_bmpSlider>(kEditTime)->SetValue(ClampTimeAdjust(screen->timeAdjust));
    controlAs<QLineEdit>(kEditReso)->setText(Resolution(*screen));
    controlAs<QLineEdit>(kEditName)->setText(screen->name);
    // The model selects the tile by the screen's id.
    m_model.SelectScreenNumber(screen->id);
    m_page->update();
}

void CLEDWndInfoDlg::ClearSelection()
{
    m_model.SelectTile(std::nullopt);
    m_page->update();
}

void CLEDWndInfoDlg::ApplyLanguage()
{
    // Labels change width with the language, so the controls are placed again.
    ApplyLangToDialog(this, *this, kDialogId);
    PlaceControls();
    const QString title = LoadLangString(u"IDS_OUTPUTINFO_TITLE");
    SetPaintedText(this, m_strTitle, title, PanelCaptionTextRect(width(), m_strTitle, title));
    SetPaintedText(m_page, m_strSelectAll, LoadLangString(u"IDS_OUTPUTINFO_SELECTALL"), SelectAllTextRect());
}

QRect CLEDWndInfoDlg::SelectAllTextRect() const
{
    // The text starts 4 pixels right of the box, 200 pixels wide, and reaches 4 pixels past the
    // box above and below.
    return QRect(m_rcSelectAll.right() + 4, m_rcSelectAll.top() - 4, 200, m_rcSelectAll.height() + 8);
}

void CLEDWndInfoDlg::SendOutputAdjust(OutputAdjustKind kind)
{
    const int editId = kind == OutputAdjustKind::Brightness ? kEditBrightness
                       : kind == OutputAdjustKind::Contrast ? kEditContrast
                                                            : kEditTime;
    // Reads the edit's text and clamps it to the kind's range, so an out-of-range text never goes
    // out as it stands.
    const int value = LeadingInt(controlAs<QLineEdit>(editId)->text());
    m_model.SendOutputAdjust(kind, kind == OutputAdjustKind::Time ? ClampTimeAdjust(value) : ClampShownLevel(value));
}

void CLEDWndInfoDlg::OnReset()
{
    // Each value is written before its send, since SendOutputAdjust reads the edit's text; the
    // three adjustments go out in this order.
    controlAs<CSmartEdit_bmpSlider>(kEditBrightness)->SetValue(50);
    SendOutputAdjust(OutputAdjustKind::Brightness);
    controlAs<CSmartEdit_bmpSlider>(kEditContrast)->SetValue(50);
    SendOutputAdjust(OutputAdjustKind::Contrast);
    controlAs<CSmartEdit_bmpSlider>(kEditTime)->SetValue(0);
    SendOutputAdjust(OutputAdjustKind::Time);
}

void CLEDWndInfoDlg::ApplyWallEdit(int editId)
{
    auto *edit = controlAs<QLineEdit>(editId);
    // A text that is no number changes and sends nothing.
    if (!OutputEditHoldsNumber(edit->text()))
        return;
    const WallField field = editId == kEditLeft  ? WallField::Left
                            : editId == kEditTop ? WallField::Top
                            : editId == kEditWidth ? WallField::Width
                                                   : WallField::Height;
    // The model applies the field and returns the changed screen, or null; the canvas is told of a
    // changed screen.
    if (_SCREEN_INFO *screen = m_model.ApplyWallField(field, LeadingInt(edit->text())); screen && m_pCanvas)
        m_pCanvas->OnScreenChanged(*screen);
    // The cursor goes to the end of the text, with no selection.
    edit->end(false);
}

void CLEDWndInfoDlg::ApplyLevelEdit(int editId, bool entered)
{
    auto *edit = controlAs<CSmartEdit_bmpSlider>(editId);
    // A text that is no number sends nothing; the edit shows its value again.
    if (!OutputEditHoldsNumber(edit->text())) {
        // An edit with no value yet keeps its text as it is.
        if (edit->GetValue() != CSmartEdit_bmpSlider::kUnset)
            edit->SetValue(edit->GetValue());
        return;
    }
    const int value = LeadingInt(edit->text());
    const int clamped = editId == kEditTime ? ClampTimeAdjust(value) : ClampShownLevel(value);
    // Left unchanged, nothing goes out: focus passing through the edits must
    // not send the shown screen's levels to every output. Enter sends the
    // value shown: with "Select All" it gives every output that level.
    const bool changed = clamped != edit->GetValue();
    edit->SetValue(clamped);
    if (!changed && !entered)
        return;
    SendOutputAdjust(editId == kEditTime         ? OutputAdjustKind::Time
                     : editId == kEditBrightness ? OutputAdjustKind::Brightness
                                                 : OutputAdjustKind::Contrast);
}

bool CLEDWndInfoDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The page's events go to PageEvent first; whatever it leaves goes to the base filter.
    if (watched == m_page)
        return PageEvent(event) || QWidget::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Objects that are not widgets get -1, which matches no edit.
    const int id = widget ? ControlId(widget) : -1;
    if (!IsWallEdit(id) && !IsLevelEdit(id))
        return QWidget::eventFilter(watched, event);
    auto apply = [this, id](bool entered) { IsWallEdit(id) ? ApplyWallEdit(id) : ApplyLevelEdit(id, entered); };
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed after the edit is applied, so nothing else acts on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apply(true);
            return true;
        }
        // Escape is eaten and changes nothing.
        if (key == Qt::Key_Escape)
            return true;
        break;
    }
    // Leaving an edit applies it without the Enter rule; the event still goes on.
    case QEvent::FocusOut: apply(false); break;
    case QEvent::Wheel: {
        // Only the wall edits step with the wheel here.
        if (!IsWallEdit(id))
            break;
        // One notch, no key or button held, steps the value by one; other
        // wheel turns over these edits do nothing.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int delta = wheel->angleDelta().y();
        // One notch is 120 in angleDelta; a sideways turn, a held key or button, or a fine-grained
        // turn is refused.
        if (wheel->modifiers() == Qt::NoModifier && wheel->buttons() == Qt::NoButton && wheel->angleDelta().x() == 0
            && (delta == 120 || delta == -120)) {
            auto *edit = static_cast<QLineEdit *>(widget);
            edit->setText(QString::number(LeadingInt(edit->text()) + (delta > 0 ? 1 : -1)));
            apply(false);
        }
        // Every wheel event over a wall edit is consumed, refused ones too, so the wheel never
        // scrolls the page there.
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- tiles

std::optional<int> CLEDWndInfoDlg::TileUnder(QPoint point) const
{
    // TileAt maps a place on the page to its tile number; a point in a gap gives nullopt.
    for (int k = 0; k < kOutputTilesPerPage; ++k)
        if (m_tileRects[std::size_t(k)].contains(point))
            return m_model.TileAt(k);
    return std::nullopt;
}

bool CLEDWndInfoDlg::OnShownPage(QPoint globalPoint) const
{
    // A tile scrolled out of sight lies under the caption or past the
    // panel's edge, where nothing drops on it.
    const QWidget *view = m_scroller->viewport();
    // The point is tested against the scroll area's visible viewport, not against the page.
    return view->rect().contains(view->mapFromGlobal(globalPoint));
}

bool CLEDWndInfoDlg::OverCanvas(QPoint globalPoint) const
{
    if (!m_pCanvas || !m_pCanvas->isVisible())
        return false;
    const QWidget *view = m_pCanvas->viewport();
    // The canvas viewport's rectangle in screen coordinates.
    return QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).contains(globalPoint);
}

void CLEDWndInfoDlg::PressAt(QPoint point)
{
    if (TileArea().contains(point)) {
        const std::optional<int> tile = TileUnder(point);
        if (!tile) {
            // A gap: a selected tile of this page is deselected.
            if (const auto selected = m_model.SelectedTile(); selected && m_model.TileAt(0) <= *selected
                                                               && *selected < m_model.TileAt(kOutputTilesPerPage))
                m_model.SelectTile(std::nullopt);
            m_page->update();
            return;
        }
        m_model.SelectTile(tile);
        const _SCREEN_INFO *screen = m_model.ScreenOfTile(*tile);
        if (m_pCanvas)
            m_pCanvas->SelectScreen(screen ? std::optional<PortId>(screen->outputPortId()) : std::nullopt);
        ShowOutput(screen);
        // A drag starts on any tile, with or without a screen.
        m_dragTile = tile;
        setCursor(Qt::PointingHandCursor);
        m_page->update();
        return;
    }
    if (m_rcSelectAll.contains(point)) {
        // A press in the box toggles Select All.
        m_model.SetSelectAll(!m_model.SelectAll());
        m_page->update();
    }
}

void CLEDWndInfoDlg::MoveTo(QPoint globalPoint)
{
    if (!m_dragTile)
        return;
    const bool hasScreen = m_model.ScreenOfTile(*m_dragTile) != nullptr;
    // Inside the panel, the cursor is forbidden off the visible tiles, a cross over a tile the
    // drag can paste onto, and unchanged over a gap. Over the canvas, only an empty tile may drop.
    // Elsewhere the cursor stays as it is.
    if (rect().contains(mapFromGlobal(globalPoint))) {
        const QPoint local = m_page->mapFromGlobal(globalPoint);
        if (!OnShownPage(globalPoint) || !TileArea().contains(local)) {
            setCursor(Qt::ForbiddenCursor);
        } else if (const auto target = TileUnder(local)) {
            setCursor(m_model.CanPasteOnto(*m_dragTile, *target) ? Qt::CrossCursor : Qt::ForbiddenCursor);
        }
    } else if (OverCanvas(globalPoint)) {
        setCursor(hasScreen ? Qt::ForbiddenCursor : Qt::ArrowCursor);
    }
}

void CLEDWndInfoDlg::ReleaseAt(QPoint globalPoint)
{
    if (!m_dragTile)
        return;
    const int dragged = *m_dragTile;
    // The drag ends here whatever the drop does, so no later move sees it.
    m_dragTile.reset();
    unsetCursor();
    if (rect().contains(mapFromGlobal(globalPoint))) {
        const QPoint local = m_page->mapFromGlobal(globalPoint);
        const auto target =
            OnShownPage(globalPoint) && TileArea().contains(local) ? TileUnder(local) : std::nullopt;
        // Nothing is pasted without a target tile the model accepts and a canvas.
        if (target && m_model.CanPasteOnto(dragged, *target) && m_pCanvas)
            m_pCanvas->PasteScreen(*m_model.ScreenOfTile(dragged), *target + 1);
        m_page->update();
        return;
    }
    // Only a drop outside the panel reaches here, and only an empty tile acts on the canvas.
    if (OverCanvas(globalPoint) && !m_model.ScreenOfTile(dragged) && m_pCanvas) {
        // An empty tile dropped on the canvas starts a new screen.
        emit m_pCanvas->outputTabRequested();
        m_pCanvas->OnCommand(CPaintDlg::kCmdNewScreen);
    }
}

void CLEDWndInfoDlg::mousePressEvent(QMouseEvent *event)
{
    // The caption, the edges, and the page where it takes no press.
    if (!StartFrameDragAt(this, event->globalPosition().toPoint(), event->button()))
        QWidget::mousePressEvent(event);
}

bool CLEDWndInfoDlg::PageEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: PaintPage(); return true;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = mouse->position().toPoint();
        if (mouse->button() != Qt::LeftButton || (!TileArea().contains(point) && !m_rcSelectAll.contains(point)))
            return false; // on to the panel: a frame drag
        PressAt(point);
        return true;
    }
    case QEvent::MouseMove:
        // Moves with no drag go on to the panel.
        if (!m_dragTile)
            return false;
        MoveTo(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_dragTile)
            return false;
        ReleaseAt(mouse->globalPosition().toPoint());
        return true;
    }
    default: return false;
    }
}

// --- painting

void CLEDWndInfoDlg::paintEvent(QPaintEvent *)
{
    // The panel paints only its background and caption; the page paints itself.
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    DrawPanelCaption(painter, width(), m_strTitle);
}

void CLEDWndInfoDlg::PaintPage()
{
    if (!m_picturesRead) {
        // Read once: every repaint of the panel (a text, a tile) would decode them again.
        m_tilesPicture = LoadPngFile(platform::programFile(QStringLiteral("Image/wnd.png")));
        m_checkedPicture = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));
        m_uncheckedPicture = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
        m_picturesRead = true;
    }
    QPainter painter(m_page);
    painter.fillRect(m_page->rect(), ColorFromRef(skin::kBackground));
    // A missing picture leaves the plain background under the tiles.
    if (!m_tilesPicture.isNull())
        painter.drawImage(QPoint(0, m_tileRects[0].top()), m_tilesPicture);
    DrawTiles(painter);

    // The box's picture follows the model's Select All state.
    const QImage &check = m_model.SelectAll() ? m_checkedPicture : m_uncheckedPicture;
    if (!check.isNull())
        painter.drawImage(m_rcSelectAll.topLeft(), check);
    painter.setFont(SkinFont(16, QFont::Bold));
    painter.setPen(ColorFromRef(skin::kText));
    painter.drawText(SelectAllTextRect(), Qt::AlignLeft | Qt::AlignVCenter, m_strSelectAll);
}

void CLEDWndInfoDlg::DrawTiles(QPainter &painter)
{
    painter.setFont(SkinFont(15));
    // With no outputs at all, every tile's port shows as N/A.
    const bool anyOutputs = !m_model.Outputs().empty();
    std::optional<QRect> selected;
    for (int k = 0; k < kOutputTilesPerPage; ++k) {
        const QRect tile = m_tileRects[std::size_t(k)];
        const int number = m_model.TileAt(k);
        // The selected tile's frame is drawn last, after all tiles, so no neighbour's frame covers
        // it; an empty tile can be selected too.
        if (m_model.SelectedTile() == number)
            selected = tile;
        const _SCREEN_INFO *screen = m_model.ScreenOfTile(number);
        // An empty tile shows only what the background picture has there.
        if (!screen)
            continue;
        painter.setPen(ColorFromRef(kTileFrame));
        // One pixel less, because a rectangle drawn with a 1-pixel pen reaches one pixel past its
        // width and height.
        painter.drawRect(tile.adjusted(0, 0, -1, -1));
        painter.setPen(ColorFromRef(kTileText));
        const QRect inner = tile.adjusted(4, 2, -4, -2);
        const QString port = anyOutputs ? GetOutputPortName(screen->outputPortId()) : QStringLiteral("N/A");
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, port);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, screen->name);
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, Resolution(*screen));
    }
    if (selected) {
        painter.setPen(ColorFromRef(kSelectedFrame));
        painter.drawRect(selected->adjusted(0, 0, -1, -1));
    }
}

void CLEDWndInfoDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The close button keeps the top-right corner, one pixel down.
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    // The page keeps the height it was made for; a shorter panel scrolls it.
    const QRect page(0, kPageTop, width(), std::max(0, height() - kPageTop));
    // The scroll bar shows only when the space below the caption is shorter than the page; the
    // page then narrows by the bar's width and keeps its height.
    const bool scrolls = page.height() < m_pageHeight;
    m_scroller->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroller->setGeometry(page);
    m_page->resize(page.width() - (scrolls ? m_scroller->verticalScrollBar()->sizeHint().width() : 0),
                   std::max(page.height(), m_pageHeight));
}

void CLEDWndInfoDlg::closeEvent(QCloseEvent *event)
{
    // Closing only hides the panel, which stays made for the next showing.
    event->ignore();
    hide();
    emit buttonStateChanged(true);
}

void CLEDWndInfoDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A change that puts the navigation button up or down is passed on; other changes emit
    // nothing.
    if (const auto up = NavigationButtonUpAfter(*this, *event))
        emit buttonStateChanged(*up);
}

} // namespace slate
