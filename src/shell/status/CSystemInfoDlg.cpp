/*
 * Shows the processor's system status in a frameless dialog. Its group boxes, three read-only
 * version boxes and close button are made only when it is first shown. Each reply goes to
 * m_status, and only the area of the affected box is repainted. paintEvent then draws that state's
 * lines inside the boxes' geometry, so moving a box moves its text. Version replies mark boxes
 * dirty and post one refresh per turn of the event loop. The dialog moves by dragging its title
 * strip, and Enter and Escape do not close it.
 */
#include "shell/status/CSystemInfoDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CSxGroupBox.h"
#include "controls/GradientFill.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "shell/DialogUnits.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace slate {

namespace {
QColor Ref(COLORREF ref) { return ColorFromRef(ref); }

// Text from the processor may contain anything: it is drawn as plain text,
// its CR LF pairs as one line break.
QString Drawable(QString text)
{
    // CR LF pairs are replaced before lone CRs, so "a\r\nb\rc" becomes "a\nb\nc"; the other order
    // would turn each pair into two breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
} // namespace

void CSystemInfoDlg::SetTables(const InputTable *inputs, const OutputTable *outputs)
{
    // Only the pointers are kept, so the tables must outlive their use here; null is allowed and
    // paints with empty tables.
    m_inputs = inputs;
    m_outputs = outputs;
    update();
}

CSystemInfoDlg::CSystemInfoDlg(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_title(QStringLiteral("System Status"))
{
    setFixedSize(DluX(715), DluY(295));
    ApplySkinPalette(this);
}

void CSystemInfoDlg::setVisible(bool visible)
{
    // Building before showing means the boxes exist for the first paint.
    if (visible)
        EnsureBuilt();
    QDialog::setVisible(visible);
}

void CSystemInfoDlg::EnsureBuilt()
{
    if (!m_built)
        Build();
}

void CSystemInfoDlg::Build()
{
    // Set first because RefreshVersionTexts below returns early while m_built is false.
    m_built = true;
    m_background = LoadPngResource(106);

    struct Group {
        int id;
        const char *title;
        QRect rect;
    };
    // The version boxes sit inside "System Version"; paintEvent places its lines from these
    // rectangles.
    const Group groups[] = {{kGroupTemperature, "System Temperature", DluRect(10, 22, 152, 246)},
                            {kGroupElectrical, "System Electrical State", DluRect(173, 22, 297, 69)},
                            {kGroupHardError, "System Hard Error", DluRect(173, 104, 297, 69)},
                            {kGroupFan, "System Fan", DluRect(173, 200, 297, 69)},
                            {kGroupVersion, "System Version", DluRect(475, 22, 229, 246)},
                            {kGroupInputVersion, "Input Version", DluRect(480, 33, 219, 102)},
                            {kGroupOutputVersion, "Output Version", DluRect(480, 143, 219, 65)},
                            {kGroupControlBoard, "Contrl Board", DluRect(480, 214, 219, 47)}};
    for (const Group &g : groups) {
        auto *box = new CSxGroupBox(this);
        box->setGeometry(g.rect);
        box->setText(QString::fromLatin1(g.title));
        box->SetFont(SkinPointFont(10));
        box->SetTextColor(skin::kText);
        box->SetBorderColor(skin::kFrame, skin::kFrame);
        // Clicks pass through the group boxes to the dialog.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        bindControl(g.id, box);
    }
    struct Edit {
        int id;
        QRect rect;
    };
    const Edit edits[] = {{kEditInputVersions, DluRect(487, 43, 186, 80)},
                          {kEditOutputVersions, DluRect(487, 161, 186, 36)},
                          {kEditControlBoard, DluRect(487, 229, 186, 24)}};
    QFont editFont(kArialFamily);
    // 169 / 20 gives 8.45 points.
    editFont.setPointSizeF(169 / 20.0); // 169 twips
    for (const Edit &e : edits) {
        auto *edit = new QTextEdit(this);
        edit->setGeometry(e.rect);
        edit->setReadOnly(true);
        edit->setAcceptRichText(false);
        edit->setFont(editFont);
        edit->setFrameStyle(QFrame::NoFrame);
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, Ref(skin::kFace));
        pal.setColor(QPalette::Text, Ref(skin::kAccent));
        edit->setPalette(pal);
        bindControl(e.id, edit);
    }

    auto *close = new CGdipButton(this);
    close->Create(QString(), DluRect(696, 0, 16, 14), this, kButtonClose);
    close->LoadStdImage(32863);
    close->LoadAltImage(32863);
    bindControl(kButtonClose, close);
    // Hiding keeps the dialog and its built controls for the next show.
    connect(close, &QAbstractButton::clicked, this, &QWidget::hide);
    ApplyLangToDialog(this, *this, kDialogId);
    // The version lines reported before.
    m_versionsDirty = {true, true, true};
    RefreshVersionTexts();
}

QTextEdit *CSystemInfoDlg::Edit(VersionBox box) const
{
    switch (box) {
    case VersionBox::Inputs: return controlAs<QTextEdit>(kEditInputVersions);
    case VersionBox::Outputs: return controlAs<QTextEdit>(kEditOutputVersions);
    default: return controlAs<QTextEdit>(kEditControlBoard);
    }
}

QRect CSystemInfoDlg::BoxRect(int id) const
{
    const QWidget *box = control(id);
    // Before the build this is an empty rectangle, so the update calls that use it repaint
    // nothing.
    return box ? box->geometry() : QRect();
}

QString CSystemInfoDlg::VersionText(VersionBox box)
{
    EnsureBuilt();
    // A refresh may be posted but not yet run; running it now gives the text the box will show.
    RefreshVersionTexts(); // what the box shows once the loop has turned
    return Edit(box)->toPlainText();
}

void CSystemInfoDlg::OnStatusReply(const DeviceStatusReply &reply)
{
    m_status.OnStatusReply(reply);
    update(BoxRect(kGroupHardError));
}

void CSystemInfoDlg::OnVoltageReply(const SupplyReply &reply)
{
    m_status.OnVoltageReply(reply);
    update(BoxRect(kGroupElectrical));
}

void CSystemInfoDlg::OnCurrentReply(const SupplyReply &reply)
{
    m_status.OnCurrentReply(reply);
    update(BoxRect(kGroupElectrical));
}

void CSystemInfoDlg::OnTemperature(const TemperatureReply &reply)
{
    m_status.OnTemperature(reply);
    // The extra 40 pixels cover the power-up line, which paintEvent draws just below the
    // temperature box.
    update(BoxRect(kGroupTemperature).adjusted(0, 0, 0, 40));
}

void CSystemInfoDlg::ClearFanErrors()
{
    m_status.ClearFanErrors();
    update(BoxRect(kGroupFan));
}

void CSystemInfoDlg::ClearFaults()
{
    m_status.ClearFaults();
    // Faults can touch several boxes, so the whole dialog is repainted.
    update();
}

void CSystemInfoDlg::OnVersionReply(const BoardVersionsReply &reply)
{
    bool changed = false;
    const VersionLine line = m_status.OnVersionReply(reply, &changed);
    if (!changed)
        return; // a slot that reports the same again
    // However fast replies come, the boxes are set once per turn of the
    // event loop: laying out a box's text is what would cost.
    m_versionsDirty[std::size_t(line.box)] = true;
    // Only one refresh is ever pending: ten replies in one turn mark their boxes and post a single
    // call, which sets each dirty box once.
    if (!m_versionRefreshPosted) {
        m_versionRefreshPosted = true;
        // With this as context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { RefreshVersionTexts(); });
    }
}

void CSystemInfoDlg::RefreshVersionTexts()
{
    // Cleared first so that a reply coming after this refresh can post another.
    m_versionRefreshPosted = false;
    if (!m_built)
        return; // the build lists them
    for (VersionBox box : {VersionBox::Inputs, VersionBox::Outputs, VersionBox::ControlBoard}) {
        // Reads and clears the box's flag in one step; clean boxes keep their text and their
        // scroll position.
        if (!std::exchange(m_versionsDirty[std::size_t(box)], false))
            continue;
        QTextEdit *edit = Edit(box);
        edit->setPlainText(Drawable(m_status.VersionText(box))); // plain text, never markup
        // Scrolls to the end so the newest line is in view.
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    }
}

void CSystemInfoDlg::ClearVersionTexts()
{
    m_status.ClearVersions();
    // The boxes are cleared directly below, so no refresh is left pending for them.
    m_versionsDirty = {};
    if (!m_built)
        return;
    for (VersionBox box : {VersionBox::Inputs, VersionBox::Outputs, VersionBox::ControlBoard})
        Edit(box)->clear();
}

void CSystemInfoDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId); // the boxes too once built
    const QString language = GetCurLanguage();
    // Any other language keeps the current title.
    if (language == QLatin1String("English"))
        m_title = QStringLiteral("System Status");
    else if (language == QLatin1String("Chinese"))
        m_title = QStringLiteral("系统状态");
    else if (language == QLatin1String("Russian"))
        m_title = QStringLiteral("Состояние системы"); // not the title of the language before
    update();
}

void CSystemInfoDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.isNull())
        p.fillRect(rect(), Ref(skin::kBackground));
    else
        p.drawImage(rect(), m_background);

    const int half = kTitleStripHeight / 2;
    // The title strip is drawn as two gradients, upper half and lower half.
    FillGradientRect(p, QRect(0, 0, width(), half), Ref(skin::kFaceUpperStart), Ref(skin::kFaceUpperEnd), 1);
    FillGradientRect(p, QRect(0, half, width(), half), Ref(skin::kFaceLowerStart), Ref(skin::kFaceLowerEnd), 1);
    p.setPen(Ref(skin::kAccent));
    p.setFont(SkinFont(20, QFont::Bold));
    p.drawText(QRect(0, 0, width(), kTitleStripHeight), Qt::AlignCenter, m_title);

    auto lineAt = [&](const QPoint &at, const StatusLine &line) {
        p.setPen(Ref(line.colour));
        const QRect area(at, QSize(width() - at.x(), height() - at.y()));
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Drawable(line.text));
        // Returns the laid-out height of the text, so a line that wraps or breaks pushes the next
        // one further down.
        return p.fontMetrics().boundingRect(area, Qt::AlignLeft | Qt::AlignTop, Drawable(line.text)).height();
    };

    const QRect temperature = BoxRect(kGroupTemperature);
    p.setFont(SkinFont(13, QFont::Bold));
    // bottom() + 1 is the first row below the box; the line starts 5 pixels under it.
    lineAt(QPoint(temperature.left() + 10, temperature.bottom() + 1 + 5), m_status.PowerUpLine());

    p.setFont(SkinFont(16, QFont::Bold));
    int y = temperature.top() + 20;
    for (const StatusLine &line : m_status.TemperatureLines())
        y += lineAt(QPoint(temperature.left() + 10, y), line) + 5;

    const QRect fans = BoxRect(kGroupFan);
    y = fans.top() + 20;
    for (const StatusLine &line : m_status.FanLines())
        y += lineAt(QPoint(fans.left() + 10, y), line) + 5;

    const QRect errors = BoxRect(kGroupHardError);
    // Used when SetTables was not called or was given null.
    static const InputTable noInputs;
    static const OutputTable noOutputs;
    for (const StatusLine &line :
         m_status.HardErrorLines(m_inputs ? *m_inputs : noInputs, m_outputs ? *m_outputs : noOutputs))
        lineAt(QPoint(errors.left() + 10, errors.top() + line.top), line);

    const QRect electrical = BoxRect(kGroupElectrical);
    lineAt(QPoint(electrical.left() + 10, electrical.top() + 20), m_status.ElectricalLine());
}

void CSystemInfoDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape do not close it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSystemInfoDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Pressing at (100, 10) and moving the cursor to global (500, 300) puts the dialog's top-left
    // at (400, 290).
    if (event->button() == Qt::LeftButton && at.y() >= 0 && at.y() < kTitleStripHeight) {
        m_dragging = true;
        m_dragOffset = at;
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CSystemInfoDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CSystemInfoDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any button ends a drag.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace slate
