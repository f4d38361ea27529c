/*
 * Builds the panel shown over the work area while the link is down. Its picture is a stretched
 * background, a two-band gradient title strip and an optional picture, with two buttons whose
 * clicks only emit the request signals for the main window to act on. PlaceOver records a home
 * rectangle centred on the work area, and OnLinkChanged returns the panel there, visible only
 * while the link is down. A left press in the title strip starts a drag that mouse moves follow
 * until release. Each button's template rectangle is kept by id so FitButtonsToTexts can refit it
 * after a relabel.
 */
#include "shell/CConnectionDlg.h"
#include "shell/DialogUnits.h"
#include "shell/ButtonFit.h"

#include "controls/CButtonST.h"
#include "controls/GradientFill.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"

#include <QMouseEvent>
#include <QPainter>

namespace slate {

CConnectionDlg::CConnectionDlg(QWidget *parent) : QWidget(parent)
{
    // The size must be set before ScaleAhead below, which scales the background to this size.
    resize(DluRect(0, 0, 561, 234).size());
    setAttribute(Qt::WA_OpaquePaintEvent); // its paint covers it: the work area under it is not drawn
    m_background = LoadPngResource(106);
    m_stretchedBackground.ScaleAhead(m_background, size(), devicePixelRatioF());

    // Drawn by paintEvent: a label would copy the decoded picture into a pixmap at start.
    m_picture = Picture();
    // Without a picture the rectangle falls back to 800 by 300 pixels; paintEvent then draws no
    // picture.
    m_pictureRect = QRect(DluRect(15, 22, 0, 0).topLeft(), m_picture.isNull() ? QSize(800, 300) : m_picture.size());

    const QFont font = ButtonFont();
    // Each button gets the accent colour for its text in all three states (in, out, focus) and is
    // bound under its id. Its template rectangle is stored so FitButtonsToTexts can start from it.
    auto addButton = [&](int id, const QString &text, const QRect &rect) {
        auto *button = new CButtonST(this);
        button->setText(text);
        button->setGeometry(rect);
        button->SetFlat(false);
        for (int index : {CButtonST::BTNST_COLOR_FG_IN, CButtonST::BTNST_COLOR_FG_OUT, CButtonST::BTNST_COLOR_FG_FOCUS})
            button->SetColor(index, skin::kAccent);
        button->setFont(font);
        bindControl(id, button);
        m_templateRects[id] = rect;
        return button;
    };
    auto *network = addButton(kButtonNetwork, QStringLiteral("NetWork Connection"), DluRect(93, 209, 106, 18));
    auto *com = addButton(kButtonCom, QStringLiteral("Com Connection"), DluRect(351, 209, 106, 18));
    connect(network, &QAbstractButton::clicked, this, [this] { OnNetworkConnection(); });
    connect(com, &QAbstractButton::clicked, this, [this] { OnComConnection(); });
}

QFont CConnectionDlg::ButtonFont()
{
    return SkinFont(18, QFont::Bold, kArialFamily);
}

const QImage &CConnectionDlg::Picture()
{
    // Stored with a palette (a quarter of the bytes to inflate); converted
    // once, so each paint copies it as it is.
    static const QImage picture = ToPaintFormat(LoadPngResource(32850));
    // A function-local static is initialised once, and the language makes that first
    // initialisation thread-safe; every later call returns the same image.
    return picture;
}

void CConnectionDlg::FitButtonsToTexts()
{
    // Buttons are refitted from their template rectangles, not their current geometry, so repeated
    // relabels do not add up. An id whose control is not a button is skipped.
    for (const auto &[id, rect] : m_templateRects) {
        if (auto *button = qobject_cast<QAbstractButton *>(control(id)))
            button->setGeometry(FittedButtonRect(*button, rect));
    }
}

void CConnectionDlg::OnNetworkConnection()
{
    emit networkConnectionRequested();
}

void CConnectionDlg::OnComConnection()
{
    emit comConnectionRequested();
}

void CConnectionDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Either branch covers every pixel of the panel, which the opaque-paint attribute set in the
    // constructor relies on.
    if (m_background.isNull())
        painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    else
        m_stretchedBackground.Draw(painter, rect(), m_background);
    // With kTitleStripHeight at 26, the upper band covers rows 0 to 12 and the lower band starts
    // at row 13.
    const int half = kTitleStripHeight / 2;
    FillGradientRect(painter, QRect(0, 0, width(), half), ColorFromRef(skin::kFaceUpperStart),
                     ColorFromRef(skin::kFaceUpperEnd), 1);
    FillGradientRect(painter, QRect(0, half, width(), half), ColorFromRef(skin::kFaceLowerStart),
                     ColorFromRef(skin::kFaceLowerEnd), 1);
    if (!m_picture.isNull())
        painter.drawImage(m_pictureRect.topLeft(), m_picture);
}

void CConnectionDlg::mousePressEvent(QMouseEvent *event)
{
    // Only a left press inside the strip starts a drag. The press point in panel coordinates is
    // the grab offset: a press at (40, 10) keeps the panel's top-left 40 pixels left of and 10
    // pixels above the cursor.
    if (event->button() == Qt::LeftButton && HitTestTitleStrip(event->position().toPoint())) {
        m_dragging = true;
        m_dragOffset = event->position().toPoint();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CConnectionDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // mapToParent puts the cursor in the parent's coordinates; subtracting the grab offset
        // keeps the grabbed point of the panel under the cursor.
        move(mapToParent(event->position().toPoint()) - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CConnectionDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // A release of any button ends the drag.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CConnectionDlg::PlaceOver(const QRect &workArea, bool linkUp)
{
    // The home rectangle keeps the panel's size and is centred on the work area; OnLinkChanged
    // returns to it.
    m_home = QRect(QPoint(0, 0), size());
    m_home.moveCenter(workArea.center());
    setGeometry(m_home);
    setVisible(!linkUp);
}

void CConnectionDlg::OnLinkChanged(bool linkUp)
{
    // A panel dragged away comes back to its place.
    raise();
    setGeometry(m_home);
    // Hidden when the link comes up, shown again when it goes down.
    setVisible(!linkUp);
}

} // namespace slate
