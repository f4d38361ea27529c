#include "projects/ScheduleDialog.h"

#include "controls/CListCtrlCl.h"
#include "controls/ControlIdMap.h"
#include "controls/SkinColors.h"
#include "device/files/SettingsFile.h"
#include "device/tables/TextTables.h"
#include "shell/PaintBitmapBackground.h"

#include <QKeyEvent>
#include <QPainter>

namespace slate {

ScheduleDialog::ScheduleDialog(const QString &title, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    ApplySkinPalette(this);
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(15);
    m_font.setBold(true);
}

CListCtrlCl *ScheduleDialog::makeTaskList(int id, const QRect &rect)
{
    auto *list = new CListCtrlCl(this);
    list->setGeometry(rect);
    list->SetBkColor(0x101010);
    list->SetTextColor(0xD5D5D5);
    list->SetHeaderBkColor(83, 83, 83, 6);
    list->SetHeaderTextColor(0xD5D5D5);
    bindControl(id, list);
    SetScheduleColumns(list, true);
    return list;
}

void ScheduleDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
}

void ScheduleDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SetScheduleColumns(CListCtrlCl *list, bool create)
{
    // Room for the longest cycle and weekday texts of the three languages;
    // the time needs less.
    static const int widths[6] = {50, 110, 190, 90, 100, 100};
    QStringList titles;
    const QString language = GetCurLanguage();
    if (language == QLatin1String("English"))
        titles = {QStringLiteral("NO."), QStringLiteral("Cycle"), QStringLiteral("Period"), QStringLiteral("Time"),
                  QStringLiteral("Method"), QStringLiteral("Describe")};
    else if (language == QLatin1String("Chinese"))
        titles = {QStringLiteral("序号"), QStringLiteral("重复周期"), QStringLiteral("周期"), QStringLiteral("执行时间"),
                  QStringLiteral("执行方式"), QStringLiteral("备注")};
    else
        titles = {QStringLiteral("№"), QStringLiteral("Повтор"), QStringLiteral("Период"), QStringLiteral("Время"),
                  QStringLiteral("Действие"), QStringLiteral("Описание")};
    for (int c = 0; c < 6; ++c) {
        if (create)
            list->InsertColumn(c, titles[c], CListCtrlCl::LVCFMT_CENTER, widths[c]);
        else
            list->SetColumnHeading(c, titles[c]);
    }
}

void FillScheduleRows(CListCtrlCl *list, const QList<_SCHEDULE_INFO> &tasks)
{
    const ScheduleTexts &texts = g_scheduleTexts();
    // The rows made at once and painted once: a file may hold a day's
    // seconds of tasks.
    list->setUpdatesEnabled(false);
    list->DeleteAllItems();
    list->setRowCount(int(tasks.size()));
    for (int row = 0; row < tasks.size(); ++row) {
        // Counted from 1 on screen; the file stores no number.
        list->SetItemText(row, 0, QString::number(row + 1));
        const auto columns = ScheduleRowTexts(tasks[row], texts);
        for (int c = 0; c < 5; ++c) {
            list->SetItemText(row, c + 1, columns[std::size_t(c)]);
            // Long weekday lists and names are cut in the cell: the whole text
            // on hover, and for a scene the file it loads.
            const bool scene = c == 4 && tasks[row].action == _SCHEDULE_INFO::LoadScene;
            if (QTableWidgetItem *cell = list->item(row, c + 1))
                cell->setToolTip(PlainToolTip(scene ? tasks[row].ScenePath() : columns[std::size_t(c)]));
        }
    }
    list->setUpdatesEnabled(true);
}

} // namespace slate
