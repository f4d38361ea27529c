/*
 * Builds the schedule editor's controls at fixed positions and binds each to its id, so language
 * relabelling and Button(id) can find them, then wires their clicks to handlers. The dialog keeps
 * the chosen cycle, method and weekday bits itself. Fields() gathers these with the date, time,
 * preset and scene path, and the ScheduleEditor member holds the task list that Add, Modify,
 * Delete and the file commands change. After each accepted change the table is refilled from the
 * editor's tasks. An Open may be answered after it returns, so a generation counter lets only the
 * latest Open apply its result.
 */
#include "projects/CCustomScheduleDlg.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "controls/CSxGroupBox.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SpinButtonStyle.h"
#include "device/files/SettingsFile.h"
#include "device/tables/TextTables.h"
#include "shell/PaintBitmapBackground.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimeEdit>

namespace slate {
namespace {

// addButton compares its picture ids against these to choose the caption colour and the caption
// font, and whether the button toggles.
constexpr int kCommandImage = 32858;
constexpr int kChosenImage = 32859;
constexpr int kWeekdayImage = 162;
constexpr int kWeekdayOnImage = 32873;

} // namespace

CCustomScheduleDlg::CCustomScheduleDlg(ScheduleEditorHooks editorHooks, Hooks hooks, QWidget *parent)
    : ScheduleDialog(QStringLiteral("Custom Schedule"), parent), m_editor(std::move(editorHooks)),
      m_hooks(std::move(hooks))
{
    m_list = makeTaskList(kList, QRect(10, 10, 646, 210));
    // ShowTask ignores a row outside the editor's task list, so a click on an empty area does
    // nothing.
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { ShowTask(row); });

    auto *group = new CSxGroupBox(this);
    group->setText(QStringLiteral("Task Info"));
    group->setGeometry(10, 228, 646, 262);
    group->SetTextColor(0xD5D5D5);
    group->SetBorderColor(0x1E1E1E, 0x1E1E1E);
    bindControl(kGroup, group);

    auto *label = new QLabel(QStringLiteral("时间"), this);
    label->setGeometry(24, 252, 90, 28);
    label->setFont(m_font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
    label->setPalette(palette);
    bindControl(kLabelTime, label);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_date->setGeometry(118, 252, 140, 28);
    bindControl(kDate, m_date);
    m_time = new QTimeEdit(QTime(0, 0), this);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_time->setGeometry(268, 252, 120, 28);
    ApplySpinButtonLook(m_time);
    bindControl(kTime, m_time);

    // The cycle numbers are the ones m_nCycle, showCycle and ShowTask use: 1 Every Day, 2 Once, 3
    // Weekly. Only 3 enables the weekday buttons.
    const struct {
        int id;
        const char *caption;
        int cycle;
    } cycles[] = {{kEveryDay, "Every Day", 1}, {kOnce, "Once", 2}, {kWeekly, "Weekly", 3}};
    // Buttons sit 117 px apart: i = 2 puts Weekly at x = 24 + 234 = 258.
    for (int i = 0; i < 3; ++i) {
        CGdipButton *b = addButton(cycles[i].id, cycles[i].caption, QRect(24 + i * 117, 290, 107, 32), kCommandImage,
                                   kChosenImage);
        connect(b, &QAbstractButton::clicked, this, [this, c = cycles[i].cycle] { OnCycle(c); });
    }
    const char *days[7] = {"Monday", "Tuesday", "Wednsday", "Thusday", "Friday", "Saturday", "Sunday"};
    // bit 0 is Monday and bit 6 is Sunday, in the same order as kWeekdayIds. The same bit is set
    // in m_weekdays by OnWeekday. Sunday lands at x = 24 + 6 * 88 = 552.
    for (int bit = 0; bit < 7; ++bit) {
        CGdipButton *b = addButton(kWeekdayIds[std::size_t(bit)], days[bit], QRect(24 + bit * 88, 332, 80, 32),
                                   kWeekdayImage, kWeekdayOnImage);
        connect(b, &QAbstractButton::clicked, this, [this, bit] { OnWeekday(bit); });
    }
    // Preset is method 0 and Scene is method 1, the values OnMethod and Fields use.
    CGdipButton *preset = addButton(kPreset, "Preset", QRect(24, 380, 107, 32), kCommandImage, kChosenImage);
    connect(preset, &QAbstractButton::clicked, this, [this] { OnMethod(0); });
    m_presetList = new CDropButton(this);
    m_presetList->Create(QStringLiteral("N/A"), QRect(151, 385, 140, 22), this, kPresetList);
    m_presetList->List()->SetBkColor(0x2E2E2E);
    bindControl(kPresetList, m_presetList);
    CGdipButton *scene = addButton(kScene, "Scene", QRect(24, 430, 107, 32), kCommandImage, kChosenImage);
    connect(scene, &QAbstractButton::clicked, this, [this] { OnMethod(1); });
    m_scenePath = new CMyEdit(this);
    m_scenePath->setReadOnly(true);
    m_scenePath->setGeometry(151, 433, 360, 26);
    bindControl(kScenePath, m_scenePath);
    // Browse has the same picture for both states, so addButton does not make it a toggle.
    connect(addButton(kBrowse, "Browse", QRect(521, 430, 107, 32), kCommandImage, kCommandImage),
            &QAbstractButton::clicked, this, &CCustomScheduleDlg::OnBrowse);

    const struct {
        int id;
        const char *caption;
        void (CCustomScheduleDlg::*handler)();
    } commands[] = {{kAdd, "Add", &CCustomScheduleDlg::AddTask},       {kModify, "Modify", &CCustomScheduleDlg::OnModify},
                    {kDelete, "Delete", &CCustomScheduleDlg::OnDelete}, {kDeleteAll, "Delete All", &CCustomScheduleDlg::OnDeleteAll},
                    {kNew, "New", &CCustomScheduleDlg::OnNew},          {kOpen, "Open", &CCustomScheduleDlg::OnOpen},
                    {kSave, "Save", &CCustomScheduleDlg::OnSave}};
    for (int i = 0; i < 7; ++i) {
        // The first four commands stack from y 10 in 42 px steps (10, 52, 94, 136). The other
        // three restart level with the Task Info group (228, 270, 312).
        const int y = i < 4 ? 10 + i * 42 : 228 + (i - 4) * 42;
        connect(addButton(commands[i].id, commands[i].caption, QRect(670, y, 107, 32), kCommandImage, kCommandImage),
                &QAbstractButton::clicked, this, commands[i].handler);
    }
    m_schedulePath = new CMyEdit(this);
    m_schedulePath->setReadOnly(true);
    // The whole width: a schedule file's path is long.
    m_schedulePath->setGeometry(10, 500, 767, 26);
    bindControl(kSchedulePath, m_schedulePath);

    setFixedSize(790, 536);
    // These run after every control is bound, because OnCycle and OnMethod reach the buttons
    // through Button(id). They start the fields at Every Day and Preset.
    RefreshPresetList();
    InitColumns();
    OnCycle(1);
    OnMethod(0);
}

CGdipButton *CCustomScheduleDlg::addButton(int id, const char *caption, QRect rect, int image, int altImage)
{
    auto *button = new CGdipButton(this);
    button->Create(QString::fromLatin1(caption), rect, this, id);
    button->LoadStdImage(image);
    button->LoadAltImage(altImage);
    if (image == kWeekdayImage) {
        // "Wednesday" in the bold face is wider than the button.
        QFont font = m_font;
        font.setPixelSize(13);
        button->SetCaptionFont(font);
    } else {
        button->SetCaptionFont(m_font);
    }
    // Light pictures take dark captions, as in the navigation bar.
    button->SetCaptionColor(image == kCommandImage ? COLORREF(0x101010) : skin::kText);
    // Two different pictures make a checkable toggle. The same picture twice makes a plain command
    // button.
    if (image != altImage)
        button->EnableToggle(true);
    bindControl(id, button);
    return button;
}

CGdipButton *CCustomScheduleDlg::Button(int id) const { return controlAs<CGdipButton>(id); }

// Fills 16 entries, each item's data holding its index 0..15, which Fields reads back instead of
// the row position. Without a presetName hook the names are "Preset 1" to "Preset 16".
void CCustomScheduleDlg::RefreshPresetList()
{
    CDropList *list = m_presetList->List();
    list->ResetContent();
    for (int i = 0; i < 16; ++i) {
        const int item = list->AddItem(m_hooks.presetName ? m_hooks.presetName(i) : QStringLiteral("Preset %1").arg(i + 1));
        list->SetItemData(item, std::uint32_t(i));
    }
    m_presetList->SetCurSel(0);
}

void CCustomScheduleDlg::InitColumns()
{
    // The dialog's controls are relabelled for the current language before the columns are set and
    // the rows filled.
    ApplyLangToDialog(this, *this, kDialogId);
    SetScheduleColumns(m_list, false);
    fillRows();
}

void CCustomScheduleDlg::fillRows() { FillScheduleRows(m_list, m_editor.Tasks()); }

void CCustomScheduleDlg::ClearTasks()
{
    // Raising the generation makes a pending Open's callback fail its check, so a file read
    // earlier cannot refill the list just emptied.
    ++m_openGeneration;
    m_editor.ClearTasks();
    resetFields();
}

void CCustomScheduleDlg::resetFields()
{
    m_weekdays = 0;
    for (int id : kWeekdayIds)
        Button(id)->SetChecked(false);
    fillRows();
    // Date, time, method, preset and scene path keep their current values.
    OnCycle(1);
}

ScheduleFields CCustomScheduleDlg::Fields() const
{
    ScheduleFields fields;
    fields.date = m_date->date();
    fields.time = m_time->time();
    fields.cycle = m_nCycle;
    fields.weekdays = m_weekdays;
    fields.method = m_nMethod;
    const int item = m_presetList->GetCurSel();
    // With nothing selected (GetCurSel below 0) the preset index falls back to 0. Without a
    // presetName hook the name stays empty.
    fields.presetIndex = item >= 0 ? int(m_presetList->List()->GetItemData(item)) : 0;
    fields.presetName = m_hooks.presetName ? m_hooks.presetName(fields.presetIndex) : QString();
    fields.scenePath = m_scenePath->text();
    return fields;
}

void CCustomScheduleDlg::showCycle()
{
    Button(kEveryDay)->SetChecked(m_nCycle == 1);
    Button(kOnce)->SetChecked(m_nCycle == 2);
    Button(kWeekly)->SetChecked(m_nCycle == 3);
    // Weekday buttons are usable only for Weekly. Both the widget's enabled state and the button's
    // EnableButton state follow the cycle.
    for (int id : kWeekdayIds) {
        Button(id)->setEnabled(m_nCycle == 3);
        Button(id)->EnableButton(m_nCycle == 3);
    }
}

void CCustomScheduleDlg::OnCycle(int cycle)
{
    m_nCycle = cycle;
    showCycle();
}

void CCustomScheduleDlg::OnWeekday(int bit)
{
    // The checked state is read after the click has toggled it. Example: Wednesday (bit 2) turned
    // on with m_weekdays = 1 gives 1 | 4 = 5.
    const bool on = Button(kWeekdayIds[std::size_t(bit)])->GetChecked();
    m_weekdays = std::uint8_t(on ? (m_weekdays | 1u << bit) : (m_weekdays & ~(1u << bit)));
}

void CCustomScheduleDlg::OnMethod(int method)
{
    m_nMethod = method;
    Button(kPreset)->SetChecked(method == 0);
    Button(kScene)->SetChecked(method == 1);
}

void CCustomScheduleDlg::OnBrowse()
{
    const QString path = m_hooks.chooseSceneFile ? m_hooks.chooseSceneFile() : QString();
    if (!path.isEmpty())
        m_scenePath->setText(path);
}

void CCustomScheduleDlg::AddTask()
{
    // The editor decides whether the fields make a task. The rows are refilled only when it
    // accepts.
    if (m_editor.Add(Fields()))
        fillRows();
}

void CCustomScheduleDlg::OnModify()
{
    // The row comes from the list's selection mark. When Modify returns false the table and
    // selection stay as they were.
    const int row = m_list->GetSelectionMark();
    if (!m_editor.Modify(row, Fields()))
        return;
    fillRows();
    // The row stays chosen for the next change.
    m_list->SetSelectionMark(row);
}

void CCustomScheduleDlg::OnDelete()
{
    if (m_editor.Delete(m_list->GetSelectionMark()))
        fillRows();
}

void CCustomScheduleDlg::OnDeleteAll()
{
    // ClearTasks also resets the weekday and cycle fields and drops any Open still pending.
    if (m_editor.DeleteAll())
        ClearTasks();
}

void CCustomScheduleDlg::OnNew()
{
    // Unlike Delete All, New clears without asking the editor for consent first, and it also
    // blanks the shown schedule path.
    m_editor.New();
    ClearTasks();
    m_schedulePath->clear();
}

void CCustomScheduleDlg::OnOpen()
{
    const QString path = m_hooks.chooseOpenFile ? m_hooks.chooseOpenFile() : QString();
    if (path.isEmpty())
        return;
    // Example: two Opens in a row take generations 1 and 2. If the first answer arrives last, 1 ≠
    // 2 and it is ignored. The QPointer also drops an answer that arrives after the dialog is
    // gone. A refusal from Opened leaves the fields untouched.
    const quint64 generation = ++m_openGeneration;
    auto opened = [self = QPointer<CCustomScheduleDlg>(this), generation, path](ScheduleFileRead read) {
        if (!self || generation != self->m_openGeneration || !self->m_editor.Opened(path, std::move(read)))
            return;
        self->resetFields();
        self->m_schedulePath->setText(path);
    };
    if (m_hooks.readFile)
        m_hooks.readFile(path, std::move(opened));
    else
        ReadScheduleFileAtOnce(path, opened);
}

void CCustomScheduleDlg::OnSave()
{
    QString chosen;
    // A file is asked for only when there are tasks and no schedule path yet. Cancelling that
    // chooser ends the save. Otherwise Save gets an empty name.
    if (!m_editor.Tasks().isEmpty() && m_editor.SchedulePath().isEmpty()) {
        chosen = m_hooks.chooseSaveFile ? m_hooks.chooseSaveFile() : QString();
        if (chosen.isEmpty())
            return;
    }
    if (m_editor.Save(chosen)) // a failure was told by the editor
        m_schedulePath->setText(m_editor.SchedulePath());
}

void CCustomScheduleDlg::ShowTask(int row)
{
    // Rows outside the task list are ignored.
    if (row < 0 || row >= m_editor.Tasks().size())
        return;
    const _SCHEDULE_INFO &task = m_editor.Tasks()[row];
    m_time->setTime(QTime(task.hour, task.minute, task.second));
    m_date->setDate(QDate(task.year, task.month, task.day));
    // A stored cycle outside 1..3 leaves the cycle buttons as they were.
    if (task.cycle >= 1 && task.cycle <= 3)
        OnCycle(task.cycle);
    // A preset outside 0..15 shows the first entry. This matches RefreshPresetList, whose item
    // order equals the preset index. Weekdays and the method buttons are not changed here.
    if (task.action == _SCHEDULE_INFO::RecallPreset) {
        m_presetList->SetCurSel(task.preset >= 0 && task.preset < 16 ? task.preset : 0);
    } else {
        m_scenePath->setText(task.ScenePath());
        m_presetList->SetCurSel(0);
    }
}

} // namespace slate
