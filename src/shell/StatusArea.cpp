/*
 * Draws a small status block: two labels, a lamp beside each, and a temperature picture left of
 * the connection label. Setters act only on a real change and repaint only the affected rectangle.
 * Lamps that are not ok blink through repeating timers that run only while the area is visible and
 * not stopped. When the electrical quiet timer fires, it marks the electrical state ok and emits
 * electricalQuiet. An optional backdrop painter is rendered once into a cached image, which moves
 * and resizes discard. Clicks on the picture, a lamp or a label emit statusClicked or linkClicked.
 */
#include "shell/StatusArea.h"

#include "controls/SkinColors.h"
#include "controls/SkinResources.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace slate {

namespace {

constexpr int kPictureGap = 5;
constexpr int kLampGap = 2;
constexpr int kLampSize = 10;
// The picture's place is kept while it is missing, so the labels do not move.
constexpr int kDefaultPictureWidth = 16;

} // namespace

StatusArea::StatusArea(QWidget *parent) : QWidget(parent)
{
    m_labelStatus = new QLabel(QStringLiteral("System Status:"), this);
    m_labelConnection = new QLabel(QStringLiteral("Connection Status:"), this);
    for (QLabel *label : {m_labelStatus, m_labelConnection}) {
        // Plain text keeps label text from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    // The blink timers repeat while their lamp is red and the area shows; a
    // tick flips the lamp. Repaints for any other reason change nothing.
    m_linkBlinkTimer = makeTimer(kBlinkMs);
    // makeTimer creates single-shot timers, so both blink timers are switched back to repeating.
    // The electrical timer stays single-shot.
    m_linkBlinkTimer->setSingleShot(false);
    connect(m_linkBlinkTimer, &QTimer::timeout, this, [this] {
        m_linkBlink = !m_linkBlink;
        update(LinkLampRect());
    });
    m_statusBlinkTimer = makeTimer(kBlinkMs);
    m_statusBlinkTimer->setSingleShot(false);
    connect(m_statusBlinkTimer, &QTimer::timeout, this, [this] {
        m_statusBlink = !m_statusBlink;
        update(StatusLampRect());
    });
    // Created with kElectricalQuietMs, but RestartElectricalTimer starts it with
    // m_electricalQuietMs.
    m_electricalTimer = makeTimer(kElectricalQuietMs);
    connect(m_electricalTimer, &QTimer::timeout, this, [this] {
        SetElectricalOk(true);
        emit electricalQuiet();
    });
}

QTimer *StatusArea::makeTimer(int periodMs)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(periodMs);
    return timer;
}

void StatusArea::LoadPictures(const QString &okPath, const QString &errorPath)
{
    m_imgTempOk = LoadPngFile(okPath);
    m_imgTempError = LoadPngFile(errorPath);
    update();
}

int StatusArea::PictureWidth() const
{
    // Until the ok picture loads, or if it fails to load, a width of 16 holds its place. The error
    // picture's width is never consulted here.
    return m_imgTempOk.isNull() ? kDefaultPictureWidth : m_imgTempOk.width();
}

int StatusArea::LabelWidth() const
{
    // The wider label sets a common width, so both lamps line up in one column.
    return std::max(m_labelStatus->sizeHint().width(), m_labelConnection->sizeHint().width());
}

int StatusArea::WidthFromLabels() const
{
    // For labels 100 wide this gives 100 + 1 + 2 + 10 = 113 pixels from the labels' left edge to
    // the area's right edge.
    return LabelWidth() + 1 + kLampGap + kLampSize;
}

int StatusArea::WidthBeforeLabels() const
{
    return PictureWidth() + kPictureGap;
}

void StatusArea::Place(int labelsLeft, int top)
{
    const int w = LabelWidth();
    // labelsLeft is where the labels should start in the parent, so the area itself starts one
    // picture width and gap to the left. With a 16-wide picture and labelsLeft 200, the area sits
    // at x 179 and the labels at x 21 inside it.
    const int labelX = WidthBeforeLabels();
    m_labelConnection->setGeometry(labelX, 0, w, kRowHeight);
    m_labelStatus->setGeometry(labelX, kRowHeight, w, kRowHeight);
    // Two rows, or taller if either picture is taller. A null picture has height 0.
    const int height = std::max({2 * kRowHeight, m_imgTempOk.height(), m_imgTempError.height()});
    setGeometry(labelsLeft - labelX, top, labelX + w + 1 + kLampGap + kLampSize, height);
    update();
}

QRect StatusArea::LampBeside(const QLabel *label)
{
    const QRect r = label->geometry();
    // right() is the label's last column, so the lamp starts kLampGap pixels after the label,
    // centered on it. For a label at x 21, width 100, rows 0 to 19, the lamp covers x 123 to 132
    // and y 4 to 13.
    return QRect(r.right() + 1 + kLampGap, r.center().y() - kLampSize / 2, kLampSize, kLampSize);
}

QRect StatusArea::LinkLampRect() const
{
    return LampBeside(m_labelConnection);
}

QRect StatusArea::StatusLampRect() const
{
    return LampBeside(m_labelStatus);
}

QRect StatusArea::TempImageRect() const
{
    const QImage &picture = m_temperatureOk ? m_imgTempOk : m_imgTempError;
    const QRect label = m_labelConnection->geometry();
    // The picture's right edge sits kPictureGap pixels left of the connection label, with its top
    // on that label's top. Its size follows whichever picture is current, so switching pictures
    // can change the rectangle.
    return QRect(QPoint(label.left() - kPictureGap - picture.width(), label.top()), picture.size());
}

void StatusArea::SetLinkUp(bool up)
{
    // Equal values return early, so repeated reports cause no repaint and no timer restart.
    if (up == m_linkUp)
        return;
    m_linkUp = up;
    UpdateBlinkTimers();
    update(LinkLampRect());
}

void StatusArea::SetElectricalOk(bool ok)
{
    if (ok == m_electricalOk)
        return;
    m_electricalOk = ok;
    UpdateBlinkTimers();
    update(StatusLampRect());
}

void StatusArea::SetTemperatureOk(bool ok)
{
    if (ok == m_temperatureOk)
        return;
    // The temperature picture never blinks. It only swaps between the ok and error images.
    m_temperatureOk = ok;
    update(TempImageRect());
}

void StatusArea::RestartElectricalTimer()
{
    // start restarts a running timer, so each call pushes the quiet moment further out.
    m_electricalTimer->start(m_electricalQuietMs);
}

bool StatusArea::IsElectricalTimerActive() const
{
    return m_electricalTimer->isActive();
}

void StatusArea::Stop()
{
    // Nothing in this file clears m_stopped, so after Stop, showing the area again does not
    // restart the blinking.
    m_stopped = true;
    for (QTimer *timer : {m_linkBlinkTimer, m_statusBlinkTimer, m_electricalTimer})
        timer->stop();
}

bool StatusArea::IsLinkBlinkTimerActive() const
{
    return m_linkBlinkTimer->isActive();
}

bool StatusArea::IsStatusBlinkTimerActive() const
{
    return m_statusBlinkTimer->isActive();
}

void StatusArea::UpdateBlinkTimers()
{
    // A blink timer runs only while its lamp is not ok and the area is visible and not stopped.
    const bool shown = isVisible() && !m_stopped;
    const auto keep = [](QTimer *timer, bool run) {
        // An already active timer is left alone, so its blink phase is not reset by another call.
        if (!run)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    };
    keep(m_linkBlinkTimer, shown && !m_linkUp);
    keep(m_statusBlinkTimer, shown && !m_electricalOk);
}

void StatusArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    UpdateBlinkTimers();
}

void StatusArea::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    UpdateBlinkTimers();
}

void StatusArea::SetBackdrop(std::function<void(QPainter &painter)> paintUnder)
{
    m_paintUnder = std::move(paintUnder);
    // With a backdrop the area paints every exposed pixel itself, so Qt is told not to erase
    // beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, bool(m_paintUnder));
    // The cache is dropped so that the next paint renders the new backdrop.
    m_backdrop = QImage();
    update();
}

void StatusArea::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moving or resizing changes what lies under the area, so the cached backdrop is dropped.
    m_backdrop = QImage();
}

void StatusArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_backdrop = QImage();
}

void StatusArea::paintEvent(QPaintEvent *event)
{
    // The backdrop is rendered once per position and size, and an empty size skips it. The painter
    // is shifted by -pos(), so drawing in the parent's coordinates at the area's position lands at
    // the image's origin.
    if (m_paintUnder && m_backdrop.isNull() && !size().isEmpty()) {
        m_backdrop = QImage(size(), QImage::Format_RGB32);
        QPainter under(&m_backdrop);
        under.translate(-pos());
        m_paintUnder(under);
    }
    // A blink exposes one lamp: what lies outside it is left undrawn, as the
    // clip would drop it anyway.
    const QRect exposed = event->rect();
    QPainter painter(this);
    if (m_paintUnder)
        painter.drawImage(exposed.topLeft(), m_backdrop, exposed);

    // A lamp that is not green is red in every other phase of its blink timer.
    const auto paintLamp = [&painter, &exposed](const QRect &lamp, bool green, bool lit) {
        // A lamp is filled when ok, or when not ok and in its lit phase. Otherwise the backdrop
        // shows through.
        if ((green || lit) && lamp.intersects(exposed))
            painter.fillRect(lamp, green ? ColorFromRef(0x00FF00) : ColorFromRef(0x0000FF));
    };
    paintLamp(LinkLampRect(), m_linkUp, m_linkBlink);
    paintLamp(StatusLampRect(), m_electricalOk, m_statusBlink);

    const QImage &picture = m_temperatureOk ? m_imgTempOk : m_imgTempError;
    const QRect pictureRect = TempImageRect();
    // A picture that failed to load is skipped, leaving its place empty.
    if (!picture.isNull() && pictureRect.intersects(exposed))
        painter.drawImage(pictureRect.topLeft(), picture);
}

void StatusArea::mousePressEvent(QMouseEvent *event)
{
    // The labels pass their clicks on to the area.
    const QPoint at = event->position().toPoint();
    // The temperature picture counts with the status row, although it is aligned with the
    // connection label.
    const bool onStatus =
        TempImageRect().contains(at) || StatusLampRect().contains(at) || m_labelStatus->geometry().contains(at);
    const bool onLink = LinkLampRect().contains(at) || m_labelConnection->geometry().contains(at);
    // Only the left button emits, and the status row wins where both rows match. Every press is
    // passed on to QWidget.
    if (event->button() == Qt::LeftButton && onStatus)
        emit statusClicked();
    else if (event->button() == Qt::LeftButton && onLink)
        emit linkClicked();
    QWidget::mousePressEvent(event);
}

} // namespace slate
