#pragma once

#include "controls/ControlIdMap.h"
#include "device/files/ScheduleList.h"

#include <QDialog>
#include <QFont>

namespace slate {

class CListCtrlCl;

// What the schedule editor and the schedule runner share: the dark dialog
// background, the bold button face, a task list with the six columns, and
// keys that never close the window (closing only hides it).
class ScheduleDialog : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    ScheduleDialog(const QString &title, QWidget *parent);

protected:
    // The task list with its look and its columns in the current language.
    CListCtrlCl *makeTaskList(int id, const QRect &rect);
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QFont m_font; // Arial, 15 pixels, bold
};

// The six column headings of a task list in the current language.
void SetScheduleColumns(CListCtrlCl *list, bool create);
// The rows of a task list from tasks, numbered from 1.
void FillScheduleRows(CListCtrlCl *list, const QList<_SCHEDULE_INFO> &tasks);

} // namespace slate
