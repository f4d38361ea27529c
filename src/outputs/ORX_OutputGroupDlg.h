#pragma once

#include "controls/ControlIdMap.h"
#include "device/tables/PortId.h"
#include "outputs/OutputGroups.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace slate {

class CGdipButton;
class CMyEdit;
class ORX_OPGroupDlg;
class OutputTable;

// The window "Output Management": the sixteen output groups as rows. A click
// on a row shows its members in the output list, a right click renames it in
// place, the small button beside a row selects the group's first output on
// the canvas.
class ORX_OutputGroupDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 32904, kButtonClose = 32918, kFirstSelectButton = 3072, kNameEdit = 3584 };
    // Selects an output's screen on the canvas; nullopt clears the selection.
    using ScreenSelector = std::function<void(std::optional<PortId>)>;

    ORX_OutputGroupDlg(OutputGroups &groups, const OutputTable &outputs, QWidget *parent = nullptr);

    OutputGroups &Groups() { return m_groups; }
    ORX_OPGroupDlg &OutputList() const { return *m_outputList; }
    void SetScreenSelector(ScreenSelector select) { m_select = std::move(select); }

    void ResetGroups();
    void ApplyLanguage();
    QString Title() const { return m_strTitle; }
    QRect RowRect(int group) const { return m_rows[std::size_t(group)]; }

    // The select button of a group.
    void OnGroupCommand(int group);
    // Row clicks and name editing, as the mouse and keys drive them.
    void PressRow(QPoint point);
    void ReleaseRow(QPoint point);
    void StartNameEdit(int group);
    void EndNameEdit();
    void CancelNameEdit();
    CMyEdit *NameEdit() const { return m_nameEdit; }
    int EditedRow() const { return m_editedRow; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceOutputList();

    OutputGroups &m_groups;
    const OutputTable &m_outputs;
    ORX_OPGroupDlg *m_outputList = nullptr;
    ScreenSelector m_select;
    std::array<QRect, kOutputGroupCount> m_rows{};
    std::array<bool, kOutputGroupCount> m_pressed{};
    std::array<CGdipButton *, kOutputGroupCount> m_selectButtons{};
    CGdipButton *m_btnClose = nullptr;
    CMyEdit *m_nameEdit = nullptr;
    int m_editedRow = -1;
    QString m_strTitle;
    // The rows' pictures, read at the first paint and kept.
    QImage m_rowPicture;
    QImage m_pressedRowPicture;
    bool m_picturesRead = false;
};

} // namespace slate
