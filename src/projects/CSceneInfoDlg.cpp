#include "projects/CSceneInfoDlg.h"

#include "controls/CButtonST.h"
#include "controls/CMyEdit.h"
#include "controls/LanguageRelabel.h"
#include "controls/PaintedText.h"
#include "device/files/SettingsFile.h"
#include "projects/SceneList.h"
#include "projects/SceneNames.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace slate {

CSceneInfoDlg::CSceneInfoDlg(SceneList &list, QWidget *parent)
    : SceneTilePanel(list, kPanelScenes, {1190, 1193, 1196, 1187, 1199}, parent)
{
    setObjectName(QStringLiteral("CSceneInfoDlg"));
    m_btnSave = new CButtonST(this);
    m_btnSave->setText(QStringLiteral("Click To Save The Selected File"));
    for (int index : {CButtonST::BTNST_COLOR_FG_IN, CButtonST::BTNST_COLOR_FG_OUT, CButtonST::BTNST_COLOR_FG_FOCUS})
        m_btnSave->SetColor(index, 0x009CEF);
    m_btnSave->setFont(m_headerFont);
    bindControl(kButtonSave, m_btnSave);
    connect(m_btnSave, &QAbstractButton::clicked, this, &CSceneInfoDlg::OnSaveSelected);

    connect(&list, &SceneList::listChanged, this, [this] { Relayout(); });
    connect(&list, &SceneList::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&list, &SceneList::sceneRenamed, this, qOverload<>(&QWidget::update));
    ApplyLanguage();
}

void CSceneInfoDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    // The title and the page label lie in the caption strip: only where they
    // are drawn repaints, not the buttons on the strip (those repaint
    // themselves when their captions change or they move); the tiles stay.
    const QString title = ByLanguage(QStringLiteral("Scenes Setting"), QStringLiteral("场景设置"), QStringLiteral("Сцены"));
    SetPaintedText(this, m_strTitle, title, PanelCaptionTextRect(width(), m_strTitle, title));
    SetPaintedText(this, m_strPageLabel,
                   ByLanguage(QStringLiteral("Page:"), QStringLiteral("页面:"), QStringLiteral("Стр.:")), PageLabelRect());
    placeSaveButton();
}

int CSceneInfoDlg::SlotCount() const
{
    // The add tile follows the last scene until the list is full.
    return List().Count() + (List().IsFull() ? 0 : 1);
}

void CSceneInfoDlg::resizeEvent(QResizeEvent *event)
{
    SceneTilePanel::resizeEvent(event);
    placeSaveButton();
}

void CSceneInfoDlg::placeSaveButton()
{
    // Right of the title, as wide as its caption needs.
    const QFontMetrics metrics(m_headerFont);
    const int left = std::max(135, 10 + metrics.horizontalAdvance(m_strTitle) + 16);
    m_btnSave->setGeometry(left, 0, metrics.horizontalAdvance(m_btnSave->text()) + 24, 26);
}

void CSceneInfoDlg::PaintSlot(QPainter &painter, int slot, const QRect &tile)
{
    if (slot >= List().Count()) {
        PaintSceneTile(painter, tile, QStringLiteral("add_file.png"), {}, false);
        return;
    }
    const bool selected = slot == List().Selected();
    // The name under rename is drawn by its edit.
    const bool editing = m_renameEdit && m_renameEdit->isVisible() && slot == m_nRenameTarget;
    PaintSceneTile(painter, tile, selected ? QStringLiteral("SceneOffMinus.png") : QStringLiteral("SceneOnMinus.png"),
                   editing ? QString() : List().Names()[slot], selected);
}

void CSceneInfoDlg::mousePressEvent(QMouseEvent *event)
{
    // Any click in the panel ends a rename first; a refused one stays open,
    // and the click does nothing more.
    if (event->button() == Qt::LeftButton && m_renameEdit && m_renameEdit->isVisible()) {
        CommitRename();
        if (m_renameEdit->isVisible())
            return;
    }
    SceneTilePanel::mousePressEvent(event);
}

void CSceneInfoDlg::OnSlotClicked(int slot, QPoint p)
{
    if (slot < 0)
        return;
    const QRect tile = SlotTile(slot);
    if (slot >= List().Count()) {
        if (tile.contains(p))
            OnAddClicked();
        return;
    }
    if (DeleteCorner(tile).contains(p)) {
        List().Remove(slot);
        return;
    }
    if (PictureArea(tile).contains(p))
        List().Select(slot);
}

void CSceneInfoDlg::OnSlotDoubleClicked(int slot, QPoint p)
{
    if (slot >= 0 && slot < List().Count()) {
        if (PictureArea(SlotTile(slot)).contains(p) && !DeleteCorner(SlotTile(slot)).contains(p))
            LoadForLook(slot);
        return;
    }
    // The name boxes lie below the tiles.
    const int onPage = (CurrentPage() - 1) * Grid().PerPage();
    for (int s = onPage; s < std::min(List().Count(), onPage + Grid().PerPage()); ++s)
        if (NameBox(SlotTile(s)).contains(p))
            StartRename(s);
}

void CSceneInfoDlg::OnAddClicked()
{
    if (List().IsFull() || CurrentPage() != PageCount())
        return;
    const std::optional<QString> name = m_prompt ? m_prompt() : std::nullopt;
    if (!name)
        return;
    if (List().Add(*name))
        SetPage(Grid().PageOfSlot(List().Count() - 1));
}

void CSceneInfoDlg::OnSaveSelected() { List().SaveSelected(); }

void CSceneInfoDlg::LoadForLook(int index)
{
    if (index < 0 || index >= List().Count())
        return;
    List().Select(index);
    EnterView();
    // The flag is set only when the file was read.
    List().Preview(List().Names()[index], [sink = m_previewLoaded](bool opened) {
        if (opened && sink)
            sink(true);
    });
}

void CSceneInfoDlg::StartRename(int index)
{
    if (index < 0 || index >= List().Count())
        return;
    if (!m_renameEdit) {
        m_renameEdit = new CMyEdit(this);
        m_renameEdit->setFont(font());
        // Stops where a scene name must end, as the name prompt does.
        m_renameEdit->setMaxLength(kSceneNameMaxChars);
        bindControl(kRenameEdit, m_renameEdit);
        m_renameEdit->installEventFilter(this);
        connect(m_renameEdit, &QLineEdit::textEdited, this, [this] {
            if (m_nRenameIndex < 0)
                m_nRenameIndex = m_nRenameTarget;
        });
        connect(m_renameEdit, &QLineEdit::returnPressed, this, &CSceneInfoDlg::CommitRename);
        connect(m_renameEdit, &CMyEdit::editKillFocus, this, [this](int) { CommitRename(); });
        connect(m_renameEdit, &QLineEdit::textChanged, this, [this] {
            if (m_renameEdit->isVisible())
                placeRenameEdit();
        });
    }
    m_nRenameTarget = index;
    m_nRenameIndex = -1;
    m_renameEdit->setText(List().Names()[index]);
    placeRenameEdit();
    m_renameEdit->show();
    m_renameEdit->setFocus();
    m_renameEdit->selectAll();
    update();
}

void CSceneInfoDlg::placeRenameEdit()
{
    // At the name box, as wide as the text it holds (at least the box), and
    // inside the panel: the name can be read while it is typed.
    const QRect box = NameBox(SlotTile(m_nRenameTarget));
    const QFontMetrics metrics(m_renameEdit->font());
    const int wanted = metrics.horizontalAdvance(m_renameEdit->text()) + kRenameEditMargins;
    const int widest = std::max(box.width(), width());
    const int editWidth = std::clamp(wanted, box.width(), widest);
    const int left = std::clamp(box.left(), 0, widest - editWidth);
    m_renameEdit->setGeometry(left, box.top(), editWidth, kRenameEditHeight);
}

void CSceneInfoDlg::CommitRename()
{
    if (!m_renameEdit || !m_renameEdit->isVisible())
        return;
    // Hidden while the rename is tried: a message box taking the focus must
    // not commit it again.
    m_renameEdit->hide();
    update();
    if (m_nRenameIndex < 0)
        return;
    if (List().Rename(m_nRenameIndex, m_renameEdit->text())) {
        m_nRenameIndex = -1;
        return;
    }
    // Refused, and told why: the edit opens again with what the operator
    // typed, for another try (Escape gives up).
    placeRenameEdit();
    m_renameEdit->show();
    m_renameEdit->setFocus();
    update();
}

void CSceneInfoDlg::CancelRename()
{
    if (!m_renameEdit)
        return;
    m_renameEdit->hide();
    if (m_nRenameIndex >= 0 && m_nRenameIndex < List().Count())
        m_renameEdit->setText(List().Names()[m_nRenameIndex]);
    update();
}

bool CSceneInfoDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_renameEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        CancelRename();
        return true;
    }
    return SceneTilePanel::eventFilter(watched, event);
}

} // namespace slate
