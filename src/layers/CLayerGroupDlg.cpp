/*
 * This page shows the layer groups as tiles, each with a fade-in button, a fade-out button and a
 * fade time edit, kept in step with LayerGroupSet. Typing in a time edit passes the text to the
 * set. The set's change listener calls ShowGroup, which rewrites the edit only when it differs and
 * repaints that group. A left press shows a tile as pressed, and the release opens the membership
 * dialog, which Membership creates on first use. A fade button fades its group when the group has
 * members and m_mayChange allows it. A right press starts an inline rename, which Enter or the
 * next left press commits and Escape or hiding cancels.
 */
#include "layers/CLayerGroupDlg.h"

#include "controls/CMyEdit.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "layers/CSelectGroupDlg.h"
#include "platform/ProgramFolder.h"
#include "shell/PaintBitmapBackground.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace slate {

namespace {

constexpr COLORREF kText = 0xD5D5D5;

// Pictures come from the program's Image folder. A file that fails to load gives a null image, and
// paintEvent skips null images.
QImage Picture(const char *name)
{
    return LoadPngFile(platform::programFile(QStringLiteral("Image/") + QLatin1String(name)));
}

} // namespace

CLayerGroupDlg::CLayerGroupDlg(LayerGroupSet &groups, const LayerTable &layers, const InputTable &inputs,
                               QWidget *parent)
    : QWidget(parent), m_groups(groups), m_layers(layers), m_inputs(inputs)
{
    setObjectName(QStringLiteral("CLayerGroupDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Index 0 is the released tile and index 1 the pressed one, chosen by m_bGroupPressed when
    // painting.
    m_groupImage = {Picture("GroupB.png"), Picture("GroupA.png")};
    // The index is (button % 2) * 2 + fade state: 0 and 1 are fade-in off and on, 2 and 3 are
    // fade-out off and on.
    m_fadeImage = {Picture("FadeInOff.png"), Picture("FadeInOn.png"), Picture("FadeOutOff.png"),
                   Picture("FadeOutOn.png")};
    for (int g = 0; g < kLayerGroupCount; ++g) {
        auto *edit = new CMyEdit(this);
        edit->setObjectName(QStringLiteral("FadeTime%1").arg(g));
        bindControl(kTimeEditIds[std::size_t(g)], edit);
        m_pTimeEdit[std::size_t(g)] = edit;
        connect(edit, &QLineEdit::textEdited, this, [this, g](const QString &text) { OnTimeEdited(g, text); });
        auto *label = new QLabel(QStringLiteral("S"), this);
        label->setStyleSheet(QStringLiteral("color: #D5D5D5; background: transparent;"));
        bindControl(kLabelSecondsFirst + g, label);
        m_seconds[std::size_t(g)] = label;
    }
    // Layout must run before ShowGroup, because ShowGroup repaints the rectangles that Layout
    // fills in.
    Layout();
    for (int g = 0; g < kLayerGroupCount; ++g)
        ShowGroup(g);
    // By default the question is an information box. Its text and caption are passed to
    // QMessageBox in its own argument order.
    m_ask = [](QWidget *owner, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons) {
        return QMessageBox::information(owner, caption, text, buttons);
    };
    m_groups.SetChangeListener([this](int group) { ShowGroup(group); });
    setMinimumSize(330, 515);
}

CSelectGroupDlg &CLayerGroupDlg::Membership()
{
    // The dialog is relabelled when it is created. After that, ApplyLanguage relabels it only if
    // it exists.
    if (!m_selectGroupDlg) {
        // A window of its own, owned by this page.
        m_selectGroupDlg = new CSelectGroupDlg(m_groups, m_layers, m_inputs, this);
        m_selectGroupDlg->setWindowFlag(Qt::Dialog);
        m_selectGroupDlg->hide();
        RelabelMembership();
    }
    return *m_selectGroupDlg;
}

void CLayerGroupDlg::Layout()
{
    // Tiles 37 pixels high every 63; each group's fade buttons and time below its tile.
    m_rcGroup[0] = QRect(QPoint(5, 0), QPoint(224, 34));
    for (int g = 1; g < kLayerGroupCount; ++g) {
        const int top = m_rcGroup[std::size_t(g - 1)].top() + 63;
        m_rcGroup[std::size_t(g)] = QRect(QPoint(5, top), QPoint(224, top + 36));
    }
    for (int g = 0; g < kLayerGroupCount; ++g) {
        // For group g the fade row starts at 33 + 63g. For group 1 that is t = 96, so both buttons
        // end at 128. The left button spans x 5 to 129 and the right one x 130 to 254. The time
        // edit is centred near t + 15, at y 98 to 124 for group 1.
        const int t = 33 + 63 * g;
        const int b = g == 0 ? 63 : t + 33;
        m_rcFade[std::size_t(2 * g)] = QRect(QPoint(5, t), QPoint(129, b - 1));
        m_rcFade[std::size_t(2 * g + 1)] = QRect(QPoint(130, t), QPoint(254, b - 1));
        const int m = t + 15;
        m_pTimeEdit[std::size_t(g)]->setGeometry(260, m - 13, 40, 26);
        m_seconds[std::size_t(g)]->setGeometry(305, m - 10, 20, 20);
    }
}

void CLayerGroupDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    // The error text is replaced only when the language file has one, so a missing entry keeps the
    // previous text.
    if (const QString text = LoadLangString(u"IDS_GROUP_TIME_ERROR"); !text.isEmpty())
        m_strErrorInput = text;
    if (m_selectGroupDlg)
        RelabelMembership();
}

void CLayerGroupDlg::RelabelMembership()
{
    // The membership list's columns are named as the layer list's first two.
    const QString layers = LoadLangString(QStringLiteral("IDS_LAYERLIST_COL") + u'0');
    const QString source = LoadLangString(QStringLiteral("IDS_LAYERLIST_COL") + u'1');
    if (!layers.isEmpty() && !source.isEmpty())
        m_selectGroupDlg->SetColumnTitles(layers, source);
    m_selectGroupDlg->InitColumns();
    ApplyLangToDialog(m_selectGroupDlg, *m_selectGroupDlg, CSelectGroupDlg::kDialogId);
}

void CLayerGroupDlg::ShowGroup(int group)
{
    if (group < 0 || group >= kLayerGroupCount)
        return;
    CMyEdit *edit = m_pTimeEdit[std::size_t(group)];
    // setText does not emit textEdited, so this write does not come back through OnTimeEdited. The
    // comparison also leaves an edit that already shows the set's text untouched.
    if (edit->text() != m_groups.timeText(group))
        edit->setText(m_groups.timeText(group));
    // One rectangle from the tile to the group's fade-out button covers the tile and both fade
    // buttons.
    update(m_rcGroup[std::size_t(group)].united(m_rcFade[std::size_t(2 * group + 1)]));
}

void CLayerGroupDlg::OnTimeEdited(int group, const QString &text)
{
    // Text the set accepts ends the handling here. Refused text is replaced by "0" in the edit,
    // and the message is shown only when a question function and a message text both exist.
    if (m_groups.SetTimeText(group, text))
        return;
    m_pTimeEdit[std::size_t(group)]->setText(QStringLiteral("0"));
    if (m_ask && !m_strErrorInput.isEmpty())
        m_ask(this, m_strErrorInput, QApplication::applicationName(), QMessageBox::Ok);
}

void CLayerGroupDlg::StartRename(int group)
{
    // The name edit is created on the first rename and filtered so Enter and Escape end it.
    if (!m_editName) {
        m_editName = new QLineEdit(this);
        m_editName->setObjectName(QStringLiteral("GroupName"));
        m_editName->setStyleSheet(QStringLiteral("background: #101010; color: #D5D5D5; border: 1px solid #1E1E1E;"));
        m_editName->installEventFilter(this);
        bindControl(kEditName, m_editName);
    }
    m_nRenameGroup = group;
    m_editName->setText(m_groups.name(group));
    // The tile is inset by 10 on each side, then made 4 taller above and below. Group 0's tile 5,0
    // to 224,34 gives an edit from 15,6 to 214,28.
    m_editName->setGeometry(m_rcGroup[std::size_t(group)].adjusted(10, 10, -10, -10).adjusted(0, -4, 0, 4));
    m_editName->show();
    m_editName->setFocus();
    m_editName->selectAll();
}

void CLayerGroupDlg::CommitGroupName()
{
    // This does nothing unless the edit is showing, so every left press can call it.
    if (!m_editName || !m_editName->isVisible())
        return;
    m_editName->hide();
    if (m_nRenameGroup >= 0) {
        m_groups.SetName(m_nRenameGroup, m_editName->text());
        m_nRenameGroup = -1;
    }
}

void CLayerGroupDlg::CancelRename()
{
    if (!m_editName)
        return;
    m_editName->hide();
    // The tile is repainted so it shows the stored name again.
    if (m_nRenameGroup >= 0)
        update(m_rcGroup[std::size_t(m_nRenameGroup)]);
    m_nRenameGroup = -1;
}

bool CLayerGroupDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Escape are consumed by the name edit, so the page does not act on them.
    if (watched == m_editName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitGroupName();
            return true;
        }
        if (key == Qt::Key_Escape) {
            CancelRename();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CLayerGroupDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys the panel treats as closing are accepted and dropped here, so the page does not pass
    // them on.
    if (IsPanelCloseKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CLayerGroupDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // A right press on a tile starts its rename. A right press anywhere else does nothing.
    if (event->button() == Qt::RightButton) {
        for (int g = 0; g < kLayerGroupCount; ++g)
            if (m_rcGroup[std::size_t(g)].contains(p))
                StartRename(g);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Any left press commits a rename in progress before the tiles and buttons are checked.
    CommitGroupName();
    for (int g = 0; g < kLayerGroupCount; ++g) {
        if (m_rcGroup[std::size_t(g)].contains(p)) {
            m_bGroupPressed[std::size_t(g)] = true;
            update(m_rcGroup[std::size_t(g)]);
        }
    }
    // Even i is the fade-in button and odd i the fade-out button of group i / 2. A button of a
    // group with no members is ignored. A refusal from m_mayChange ends the whole click.
    for (int i = 0; i < 2 * kLayerGroupCount; ++i) {
        if (!m_rcFade[std::size_t(i)].contains(p) || !IsGroupNonEmpty(m_groups.mask(i / 2)))
            continue;
        if (m_mayChange && !m_mayChange())
            return;
        m_groups.Fade(i / 2, i % 2 == 0);
    }
}

void CLayerGroupDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    for (int g = 0; g < kLayerGroupCount; ++g) {
        if (!m_rcGroup[std::size_t(g)].contains(p))
            continue;
        m_bGroupPressed[std::size_t(g)] = false;
        update(m_rcGroup[std::size_t(g)]);
        // The pressed look is cleared even when the change is refused. The membership dialog opens
        // only when allowed.
        if (m_mayChange && !m_mayChange())
            continue;
        Membership().OpenGroup(g);
    }
}

void CLayerGroupDlg::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding cancels a rename without storing the typed name.
    CancelRename();
}

void CLayerGroupDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
    painter.setFont(SkinFont(16));
    painter.setPen(ColorFromRef(kText));
    for (int g = 0; g < kLayerGroupCount; ++g) {
        const QRect &tile = m_rcGroup[std::size_t(g)];
        // The pressed picture is shown between a left press and release on the tile.
        const QImage &picture = m_groupImage[m_bGroupPressed[std::size_t(g)] ? 1 : 0];
        if (!picture.isNull())
            painter.drawImage(tile.topLeft(), picture);
        painter.drawText(tile, Qt::AlignCenter, m_groups.name(g));
    }
    for (int i = 0; i < 2 * kLayerGroupCount; ++i) {
        const int picture = (i % 2) * 2 + m_groups.fadeState(i);
        if (!m_fadeImage[std::size_t(picture)].isNull())
            painter.drawImage(m_rcFade[std::size_t(i)].topLeft(), m_fadeImage[std::size_t(picture)]);
    }
}

} // namespace slate
