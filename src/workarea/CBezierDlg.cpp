/*
 * Draws the gamma-curve plot and passes mouse and text input to the GammaCurveEditor logic, which
 * holds the points, handles and labels. Each paint builds the whole view in an off-screen image:
 * the frame, a cubic curve with fixed ends and two movable control points, red crosses on the
 * handles and the value texts. A left press first commits any open value edit, then starts a drag
 * when the editor accepts it; the mouse stays grabbed until the editor reports the release.
 * Double-clicking a label opens a one-line editor over it; Enter, a lost focus or a new press
 * applies its text, and Escape drops it.
 */
#include "workarea/CBezierDlg.h"

#include "controls/CMyEdit.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace slate {

namespace {
constexpr QColor kPlotFill(46, 46, 46);
constexpr QColor kPlotFrame(213, 213, 213);
constexpr QColor kCurve(239, 156, 0);
constexpr QColor kCross(255, 0, 0);
} // namespace

CBezierDlg::CBezierDlg(GammaCurveEditor &editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setFixedSize(kWidth, kHeight);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    // The logic gets the fixed client height before any paint or mouse event reaches it.
    m_editor.SetClientHeight(kHeight);
}

CBezierDlg::~CBezierDlg() = default;

void CBezierDlg::paintEvent(QPaintEvent *)
{
    // Drawn whole into one picture and copied at once, so dragging never flickers.
    QImage buffer(size(), QImage::Format_RGB32);
    QPainter p(&buffer);
    p.fillRect(buffer.rect(), kPlotFill);
    const QRect plot = GammaCurveEditor::Plot();
    p.setPen(kPlotFrame);
    p.drawRect(plot.adjusted(0, 0, 0, 0));

    p.setRenderHint(QPainter::Antialiasing);
    // The curve always runs from the plot's bottom-left to its top-right corner; only the two
    // control points come from the editor.
    QPainterPath curve(QPointF(GammaCurveEditor::kPlotLeft, GammaCurveEditor::kPlotBottom));
    curve.cubicTo(m_editor.Point(0), m_editor.Point(1),
                  QPointF(GammaCurveEditor::kPlotRight, GammaCurveEditor::kPlotTop));
    p.setPen(QPen(kCurve, 1));
    p.drawPath(curve);
    p.setRenderHint(QPainter::Antialiasing, false);

    p.setPen(QPen(kCross, 3));
    // Each handle's rectangle is drawn as a plus sign through its middle, 3 px wide.
    for (int i = 0; i < 2; ++i) {
        const QRect h = m_editor.Handle(i);
        const int midX = h.left() + h.width() / 2;
        const int midY = h.top() + h.height() / 2;
        p.drawLine(h.left(), midY, h.left() + h.width(), midY);
        p.drawLine(midX, h.top(), midX, h.top() + h.height());
    }
    p.setPen(kPlotFrame);
    p.setFont(SkinFont(14));
    for (int i = 0; i < 2; ++i)
        for (const QString &text : m_editor.LabelTexts(i))
            p.drawText(m_editor.Label(i), Qt::AlignLeft | Qt::AlignTop, text);
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}

void CBezierDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A value still being typed is applied before the press can start a new drag.
    ApplyEditValue();
    // Grabbing keeps move and release events coming while the drag leaves the widget.
    if (m_editor.Press(event->position().toPoint()))
        grabMouse();
}

void CBezierDlg::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking off, moves arrive only while a button is held; the widget repaints only
    // when the editor reports a change.
    if (m_editor.Move(event->position().toPoint()))
        update();
}

void CBezierDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_editor.Release(event->position().toPoint())) {
        releaseMouse();
        update();
    }
}

void CBezierDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only a double-click on a value label opens the editor; the view is repainted either way.
    if (const auto label = m_editor.DoubleClick(event->position().toPoint()))
        OpenValueEditor(*label);
    update();
}

void CBezierDlg::OpenValueEditor(int point)
{
    // The value editor is built on first use and reused afterwards; the event filter catches its
    // Enter and Escape.
    if (!m_edit) {
        m_edit = new CMyEdit(this);
        m_edit->setAlignment(Qt::AlignCenter);
        m_edit->installEventFilter(this);
        SetControlId(m_edit, kEditValue);
        bindControl(kEditValue, m_edit);
        connect(m_edit, &CMyEdit::editKillFocus, this, [this] { ApplyEditValue(); });
    }
    m_edit->setGeometry(m_editor.Label(point));
    m_edit->setText(m_editor.EditText(point));
    m_edit->show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void CBezierDlg::ApplyEditValue()
{
    if (!m_edit || m_edit->isHidden())
        return;
    // Hidden before the text is applied, so a kill-focus signal raised by the hide finds it hidden
    // and returns without applying twice.
    m_edit->hide();
    m_editor.ApplyEditValue(m_edit->text());
    update();
}

bool CBezierDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyEditValue();
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_edit->hide();
            // Escape drops the text and repaints only the edited label's area, grown by 2 px on
            // each side.
            update(m_editor.Label(m_editor.DragIndex()).adjusted(-2, -2, 2, 2));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CBezierDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape never close the panel around the editor.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace slate
