/*
 * Builds the layer side panel: a frameless tool window with a close button, two painted tabs, and
 * a scroll area whose one holder widget carries both pages, the group page and the layer-info
 * page. SelectTab makes one page visible and repaints the tabs. Left presses inside a tab
 * rectangle call it, and other presses may start a frame drag. resizeEvent keeps the pages at
 * their natural height and switches on the vertical scroll bar when the panel is shorter. Closing
 * only hides the panel and emits buttonStateChanged(true), and hiding also hides the membership
 * window if it was built.
 */
#include "layers/CMediaInfoDlg.h"

#include "controls/CGdipButton.h"
#include "controls/PaintedText.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "layers/LayerList.h"
#include "layers/CLayerGroupDlg.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CSelectGroupDlg.h"
#include "platform/ProgramFolder.h"
#include "shell/PaintBitmapBackground.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <tuple>

namespace slate {

namespace {

// The active and inactive tab text colours are COLORREF values, turned into QColor by ColorFromRef
// when painting.
constexpr COLORREF kActiveTabText = 0x50FFFF;
constexpr COLORREF kTabText = 0xD5D5D5;

} // namespace

CMediaInfoDlg::CMediaInfoDlg(LayerList &layers, LayerGroupSet &groups, const InputTable &inputs,
                             const OutputTable &outputs, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_groups(groups)
{
    setObjectName(QStringLiteral("CMediaInfoDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    bindControl(kButtonClose, m_btnClose);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });

    // The tabs below the close button's row; the pages below the tabs.
    const int h = kPanelCloseSize;
    // QRect(QPoint, QPoint) is inclusive, so each tab is 104 px wide (5..108 and 109..212) and the
    // two abut with no gap; both end at h / 2 + 36, one pixel above PageRect's top.
    m_rcTab[kTabGroups] = QRect(QPoint(5, h), QPoint(108, h / 2 + 36));
    m_rcTab[kTabLayerInfo] = QRect(QPoint(109, h), QPoint(212, h / 2 + 36));
    // A file that fails to load leaves a null image, which paintEvent skips, so the tab still
    // shows its text.
    m_tabImage = {LoadPngFile(platform::programFile(QStringLiteral("Image/TableOn.png"))),
                  LoadPngFile(platform::programFile(QStringLiteral("Image/TableOff.png")))};

    m_pages = new QScrollArea(this);
    m_pages->setFrameShape(QFrame::NoFrame);
    m_pages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable, so the holder keeps the size resizeEvent gives it instead of being fitted to
    // the viewport; only then can its full height scroll.
    m_pages->setWidgetResizable(false);
    m_pageHolder = new QWidget;
    m_pages->setWidget(m_pageHolder);
    // Both pages are children of the holder. The group page starts hidden because m_nActiveTab
    // starts at kTabLayerInfo.
    m_pLayerGroupDlg = new CLayerGroupDlg(m_groups, layers.canvasList().table(), inputs, m_pageHolder);
    m_pLayerGroupDlg->hide();
    m_pLayerInfoDlg = new CLayerInfoDlg(layers, inputs, outputs, m_pageHolder);
    // Shorter on a small screen: the pages scroll.
    setMinimumSize(kMinimumSize.width(), kMinimumScrolledHeight);
    resize(kMinimumSize);
    // Called last because it forwards to both pages, which must exist by now.
    ApplyLanguage();
}

CMediaInfoDlg::~CMediaInfoDlg() = default;

QRect CMediaInfoDlg::PageRect() const
{
    // The page area starts one pixel below the tabs' bottom edge and runs to the inclusive
    // bottom-right corner.
    return QRect(QPoint(0, kPanelCloseSize / 2 + 37), QPoint(width() - 1, height() - 1));
}

void CMediaInfoDlg::SelectTab(int tab)
{
    // Any other value is ignored and the active tab stays as it was.
    if (tab != kTabGroups && tab != kTabLayerInfo)
        return;
    m_nActiveTab = tab;
    m_pLayerGroupDlg->setVisible(tab == kTabGroups);
    m_pLayerInfoDlg->setVisible(tab == kTabLayerInfo);
    update();
}

void CMediaInfoDlg::ApplyLanguage()
{
    m_pLayerGroupDlg->ApplyLanguage();
    m_pLayerInfoDlg->ApplyLanguage();
    // An empty string from the language file leaves the current title; the tab loop below does the
    // same for each tab.
    if (const QString title = LoadLangString(u"IDS_MEDIA_TITLE"); !title.isEmpty())
        SetPaintedText(this, m_strTitle, title, PanelCaptionTextRect(width(), m_strTitle, title));
    const std::tuple<const char16_t *, QString *, QRect> texts[] = {
        {u"IDS_MEDIA_TAB_SWITCH", &m_strTab[kTabGroups], m_rcTab[kTabGroups]},
        {u"IDS_MEDIA_TAB_INFO", &m_strTab[kTabLayerInfo], m_rcTab[kTabLayerInfo]}};
    for (const auto &[key, text, where] : texts)
        if (const QString loaded = LoadLangString(key); !loaded.isEmpty())
            SetPaintedText(this, *text, loaded, where);
}

void CMediaInfoDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
    QFont tabFont = SkinFont(16);
    for (int tab = 0; tab < 2; ++tab) {
        const QRect &rect = m_rcTab[std::size_t(tab)];
        const bool active = tab == m_nActiveTab;
        const QImage &picture = m_tabImage[active ? 1 : 0];
        if (!picture.isNull())
            painter.drawImage(rect.topLeft(), picture);
        // A long label (a translation) is drawn smaller rather than cut.
        QFont font = tabFont;
        // Shrinks one pixel at a time while the text is wider than the tab less a 6 px margin,
        // stopping at 9 px. For example, a 104 px tab allows 98 px of text.
        while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(m_strTab[std::size_t(tab)]) > rect.width() - 6)
            font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
        painter.setPen(ColorFromRef(active ? kActiveTabText : kTabText));
        painter.drawText(rect, Qt::AlignCenter, m_strTab[std::size_t(tab)]);
    }
    DrawPanelCaption(painter, width(), m_strTitle);
}

void CMediaInfoDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    // The pages keep the height they were made for; a shorter panel scrolls them.
    const QRect page = PageRect();
    // With page top T, natural is 755 - T and the page height is height() - T, so the pages scroll
    // exactly when the panel is shorter than 755 px.
    const int natural = kMinimumSize.height() - page.top();
    const bool scrolls = page.height() < natural;
    // The holder is narrowed by the scroll bar's width so the page fits beside it.
    const int pageWidth = page.width() - (scrolls ? m_pages->verticalScrollBar()->sizeHint().width() : 0);
    m_pages->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_pages->setGeometry(page);
    // The holder is never shorter than the natural height, and a taller panel stretches it.
    m_pageHolder->resize(pageWidth, std::max(page.height(), natural));
    // Both pages always fill the holder, so switching tabs needs no new layout.
    m_pLayerGroupDlg->setGeometry(m_pageHolder->rect());
    m_pLayerInfoDlg->setGeometry(m_pageHolder->rect());
}

void CMediaInfoDlg::closeEvent(QCloseEvent *event)
{
    // The close is refused and the panel hidden instead, so the panel and its pages survive to be
    // shown again; true reports the button as released.
    event->ignore();
    hide();
    emit buttonStateChanged(true);
}

void CMediaInfoDlg::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The membership window goes with the panel (closing it keeps the mask).
    if (CSelectGroupDlg *members = m_pLayerGroupDlg->MembershipIfBuilt())
        members->hide();
}

void CMediaInfoDlg::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A signal is sent only when NavigationButtonUpAfter returns a value for this event.
    if (const auto up = NavigationButtonUpAfter(*this, *event))
        emit buttonStateChanged(*up);
}

void CMediaInfoDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Only a left press on a tab switches pages. Any other press goes to StartFrameDragAt, and to
    // the base handler if that does not take it.
    if (event->button() == Qt::LeftButton) {
        for (int tab = 0; tab < 2; ++tab)
            if (m_rcTab[std::size_t(tab)].contains(p)) {
                SelectTab(tab);
                return;
            }
    }
    if (!StartFrameDragAt(this, event->globalPosition().toPoint(), event->button()))
        QWidget::mousePressEvent(event);
}

void CMediaInfoDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys that IsPanelCloseKey picks are consumed here without action rather than passed to
    // QWidget's handler.
    if (IsPanelCloseKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace slate
