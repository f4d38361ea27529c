#pragma once

#include "controls/ControlIdMap.h"
#include "layers/LayerGroups.h"
#include "workarea/WorkAreaMessages.h"

#include <QImage>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;

namespace slate {

class CMyEdit;
class CSelectGroupDlg;
class InputTable;
class LayerTable;

// The "Layer Switch" page of the side panel: the eight layer groups as
// tiles with a fade-in and a fade-out button and a fade time each. A click
// on a tile opens its membership, a right click renames it in place.
class CLayerGroupDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 146, kEditName = 0xEFFF, kLabelSecondsFirst = 32904 };
    static constexpr std::array<int, kLayerGroupCount> kTimeEditIds{1015, 1018, 1020, 1019, 1021, 1022, 1023, 1024};

    CLayerGroupDlg(LayerGroupSet &groups, const LayerTable &layers, const InputTable &inputs, QWidget *parent = nullptr);

    // The membership window, built when first opened or asked for.
    CSelectGroupDlg &Membership();
    CSelectGroupDlg *MembershipIfBuilt() const { return m_selectGroupDlg; }
    LayerGroupSet &Groups() const { return m_groups; }
    void SetMessageAsker(MessageAsker ask) { m_ask = std::move(ask); }
    // Whether a change of the processor's state may go ahead now (the login).
    void SetChangeGuard(std::function<bool()> guard) { m_mayChange = std::move(guard); }
    void ApplyLanguage();

    QRect GroupTile(int group) const { return m_rcGroup[std::size_t(group)]; }
    // Fade button i: 2g fade in, 2g + 1 fade out of group g.
    QRect FadeButton(int index) const { return m_rcFade[std::size_t(index)]; }
    CMyEdit *TimeEdit(int group) const { return m_pTimeEdit[std::size_t(group)]; }
    QLineEdit *RenameEdit() const { return m_editName; }
    bool IsTilePressed(int group) const { return m_bGroupPressed[std::size_t(group)]; }
    int RenameGroup() const { return m_nRenameGroup; }

    void CommitGroupName();
    void CancelRename();
    // Shows the group's name and time again (a load or a change elsewhere).
    void ShowGroup(int group);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Layout();
    void StartRename(int group);
    void OnTimeEdited(int group, const QString &text);
    void RelabelMembership();

    LayerGroupSet &m_groups;
    const LayerTable &m_layers;
    const InputTable &m_inputs;
    std::array<QRect, kLayerGroupCount> m_rcGroup;
    std::array<QRect, 2 * kLayerGroupCount> m_rcFade;
    std::array<bool, kLayerGroupCount> m_bGroupPressed{};
    std::array<QImage, 2> m_groupImage;  // normal, pressed
    std::array<QImage, 4> m_fadeImage;   // in off, in on, out off, out on
    std::array<CMyEdit *, kLayerGroupCount> m_pTimeEdit{};
    std::array<QLabel *, kLayerGroupCount> m_seconds{};
    CSelectGroupDlg *m_selectGroupDlg = nullptr;
    QLineEdit *m_editName = nullptr;
    int m_nRenameGroup = -1;
    QString m_strErrorInput;
    MessageAsker m_ask;
    std::function<bool()> m_mayChange;
};

} // namespace slate
