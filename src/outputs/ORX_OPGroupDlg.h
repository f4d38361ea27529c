#pragma once

#include "controls/ControlIdMap.h"
#include "device/tables/PortId.h"

#include <QImage>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

namespace slate {

class CGdipButton;
class OutputGroups;
class OutputTable;

// The window "Output List": the outputs (without multi-preview and Ethernet
// outputs) with a check box each; the checked ones are the members of the
// group shown. "All" checks or unchecks every row.
class ORX_OPGroupDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 32909, kList = 33179, kButtonClose = 32918 };

    ORX_OPGroupDlg(OutputGroups &groups, const OutputTable &outputs, QWidget *parent = nullptr);

    // Rows from the output table, all unchecked; the groups are not consulted.
    void FillOutputList();
    // The group becomes current and every row shows whether it is a member.
    void ShowGroup(int group);
    int CurrentGroup() const { return m_currentGroup; }
    void ApplyLanguage();
    // The "All" item flips and every row takes its state.
    void ToggleAll();
    bool AllChecked() const { return m_bAll; }

    QTableWidget &List() const { return *m_list; }
    int RowCount() const;
    PortId RowPort(int row) const;
    bool RowChecked(int row) const;
    // A check mark set as the operator's click sets it.
    void SetRowChecked(int row, bool checked);
    QRect AllRect() const { return m_rcAll; }
    QString Title() const { return m_strTitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void OnItemChanged(QTableWidgetItem *item);

    OutputGroups &m_groups;
    const OutputTable &m_outputs;
    QTableWidget *m_list = nullptr;
    CGdipButton *m_btnClose = nullptr;
    int m_currentGroup = 0;
    bool m_bAll = false;
    QRect m_rcAll;
    QString m_strTitle;
    QString m_strAll;
    // The select-all box's pictures, read at the first paint and kept.
    QImage m_checkedPicture;
    QImage m_uncheckedPicture;
    bool m_picturesRead = false;
};

} // namespace slate
