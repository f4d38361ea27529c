/*
 * Runs the scene switch panel on top of SceneTilePanel, which calls back here to count, paint and
 * click the tiles, and adds two check-mode header buttons, Switch and Preview, that work as a pair
 * choosing m_nMode. A single click on a tile only marks it as selected. A double click goes to
 * OpenScene, which either switches the list to that scene or enters the view and previews it. The
 * Host callbacks tell the work area about the mode and about preview loads. A listChanged from the
 * list drops the selection and lays the panel out again.
 */
#include "projects/COperationDlg.h"

#include "controls/CButtonST.h"
#include "controls/LanguageRelabel.h"
#include "device/files/SettingsFile.h"
#include "projects/SceneList.h"

#include <QFontMetrics>
#include <QPainter>

namespace slate {
namespace {

// The current mode's button gets kChosen and the other gets kNotChosen; setMode recolours both on
// every call.
constexpr COLORREF kChosen = 0x009CEF;
constexpr COLORREF kNotChosen = 0x808080;

// The three foreground slots all get the same colour, so the caption keeps one colour in each of
// those states.
void SetCaptionColour(CButtonST *button, COLORREF colour)
{
    for (int index : {CButtonST::BTNST_COLOR_FG_IN, CButtonST::BTNST_COLOR_FG_OUT, CButtonST::BTNST_COLOR_FG_FOCUS})
        button->SetColor(index, colour);
}

} // namespace

COperationDlg::COperationDlg(SceneList &list, QWidget *parent)
    : SceneTilePanel(list, kPanelSceneSwitch, {1197, 1200, 1203, 1207, 1210}, parent)
{
    setObjectName(QStringLiteral("COperationDlg"));
    // The panel starts in Switch mode: Switch is checked and coloured as chosen, Preview is not,
    // matching m_nMode's initial kModeSwitch.
    m_btnSwitch = new CButtonST(this);
    m_btnSwitch->setText(QStringLiteral("Switch"));
    m_btnSwitch->SetCheckMode(true);
    m_btnSwitch->SetChecked(true);
    m_btnSwitch->setFont(m_headerFont);
    SetCaptionColour(m_btnSwitch, kChosen);
    bindControl(kButtonSwitch, m_btnSwitch);
    m_btnPreview = new CButtonST(this);
    m_btnPreview->setText(QStringLiteral("Preview"));
    m_btnPreview->SetCheckMode(true);
    m_btnPreview->setFont(m_headerFont);
    SetCaptionColour(m_btnPreview, kNotChosen);
    bindControl(kButtonPreview, m_btnPreview);
    connect(m_btnSwitch, &QAbstractButton::clicked, this, &COperationDlg::OnSwitchButton);
    connect(m_btnPreview, &QAbstractButton::clicked, this, &COperationDlg::OnPreviewButton);

    connect(&list, &SceneList::listChanged, this, [this] {
        // After a change the old index may point at another scene or at none, so the selection
        // drops to -1 before the relayout.
        m_nSelected = -1;
        Relayout();
    });
    // A rename only changes the names drawn, so a repaint is enough; qOverload picks update's
    // overload without arguments.
    connect(&list, &SceneList::sceneRenamed, this, qOverload<>(&QWidget::update));
    // This runs after both buttons exist, because ApplyLanguage ends in RelayoutHeader, which
    // places them.
    ApplyLanguage();
}

void COperationDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    m_strSwitchTitle = ByLanguage(QStringLiteral("Scenes Load"), QStringLiteral("场景切换"),
                                  QStringLiteral("Загрузка сцен"));
    m_strPreviewTitle = ByLanguage(QStringLiteral("Scenes Preview"), QStringLiteral("场景预览"),
                                   QStringLiteral("Предпросмотр сцен"));
    m_strPageLabel = ByLanguage(QStringLiteral("Page:"), QStringLiteral("页面:"), QStringLiteral("Стр.:"));
    RelayoutHeader();
}

QString COperationDlg::Title() const { return m_nMode == kModePreview ? m_strPreviewTitle : m_strSwitchTitle; }

int COperationDlg::SlotCount() const { return List().Count(); }

void COperationDlg::LayoutHeader(int pageLabelLeft)
{
    // "Switch" keeps the width its caption needs; "Preview" takes the same, 20 pixels to its left.
    const QFontMetrics metrics(m_headerFont);
    const int width = std::max(metrics.horizontalAdvance(m_btnSwitch->text()),
                               metrics.horizontalAdvance(m_btnPreview->text()))
                      + 16;
    // With caption widths 50 and 60, width is 76; with pageLabelLeft 500, Switch spans x 414 to
    // 489 and Preview spans 318 to 393.
    m_btnSwitch->setGeometry(pageLabelLeft - 10 - width, 0, width, 26);
    m_btnPreview->setGeometry(m_btnSwitch->x() - 20 - width, 0, width, 26);
}

void COperationDlg::PaintHeaderExtras(QPainter &painter)
{
    // The "/" is centred in the strip between the two buttons; in the example above that is x 394
    // to 413, which is 20 pixels wide.
    const QRect gap(m_btnPreview->geometry().right() + 1, 0,
                    m_btnSwitch->x() - m_btnPreview->geometry().right() - 1, 26);
    painter.drawText(gap, Qt::AlignCenter, QStringLiteral("/"));
}

void COperationDlg::PaintSlot(QPainter &painter, int slot, const QRect &tile)
{
    const bool selected = slot == m_nSelected;
    // The selected tile is drawn with the SceneOff picture and the selected flag; every other tile
    // gets SceneOn.
    PaintSceneTile(painter, tile, selected ? QStringLiteral("SceneOff.png") : QStringLiteral("SceneOn.png"),
                   List().Names()[slot], selected);
}

void COperationDlg::OnSlotClicked(int slot, QPoint)
{
    // A click outside any tile arrives with a negative slot and keeps the current selection.
    if (slot < 0)
        return;
    m_nSelected = slot;
    update();
}

void COperationDlg::OnSlotDoubleClicked(int slot, QPoint)
{
    if (slot >= 0)
        OpenScene(slot);
}

void COperationDlg::OpenScene(int index)
{
    // OpenScene is public, so an index outside the list is ignored here rather than relying on the
    // callers.
    if (index < 0 || index >= List().Count())
        return;
    m_nSelected = index;
    List().Select(index);
    update();
    const QString name = List().Names()[index];
    if (m_nMode == kModePreview) {
        EnterView();
        // The callback captures the Host by value, not this, and sets the preview-loaded flag only
        // if the scene opened and the hook is set.
        List().Preview(name, [host = m_host](bool opened) {
            if (opened && host.setPreviewLoaded)
                host.setPreviewLoaded(true);
        });
        return;
    }
    // A scene loaded for use replaces any scene loaded for a look, so the preview flags of both
    // panels are cleared.
    List().Switch(name);
    if (m_host.clearPreviewLoaded)
        m_host.clearPreviewLoaded();
}

void COperationDlg::setMode(int mode)
{
    m_nMode = mode;
    // Both buttons are set explicitly, so exactly one is checked whichever was clicked, including
    // a click on the button already chosen.
    m_btnSwitch->SetChecked(mode == kModeSwitch);
    m_btnPreview->SetChecked(mode == kModePreview);
    SetCaptionColour(m_btnSwitch, mode == kModeSwitch ? kChosen : kNotChosen);
    SetCaptionColour(m_btnPreview, mode == kModePreview ? kChosen : kNotChosen);
    // The host hears the mode on every call, even when the mode did not change.
    if (m_host.setPreviewMode)
        m_host.setPreviewMode(mode == kModePreview);
    update();
}

void COperationDlg::OnSwitchButton() { setMode(kModeSwitch); }

void COperationDlg::OnPreviewButton() { setMode(kModePreview); }

} // namespace slate
