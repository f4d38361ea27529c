#pragma once

#include "projects/ScheduleDialog.h"
#include "projects/ScheduleEditor.h"
#include "projects/ScheduleFileJob.h"

#include <array>
#include <functional>

class QDateEdit;
class QTimeEdit;

namespace slate {

class CDropButton;
class CGdipButton;
class CListCtrlCl;
class CMyEdit;

// The schedule editor: tasks (time, cycle, weekdays, preset or scene) in a
// list, written to and read from ".smfx" files. Closing only hides it.
class CCustomScheduleDlg : public ScheduleDialog {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 32872,
        kList = 33038,
        kGroup = 33023,
        kLabelTime = 33043,
        kDate = 33037,
        kTime = 33039,
        kEveryDay = 33036,
        kOnce = 33035,
        kWeekly = 33034,
        kPreset = 33027,
        kScene = 33026,
        kPresetList = 33044,
        kScenePath = 1016,
        kBrowse = 1162,
        kAdd = 33045,
        kModify = 33051,
        kDelete = 33025,
        kDeleteAll = 33024,
        kNew = 33022,
        kOpen = 33041,
        kSave = 33040,
        kSchedulePath = 1017,
    };
    // Monday .. Sunday.
    static constexpr std::array<int, 7> kWeekdayIds{33033, 33042, 33032, 33031, 33030, 33029, 33028};

    struct Hooks {
        std::function<QString(int index)> presetName;
        std::function<QString()> chooseSceneFile;    // empty: cancelled
        std::function<QString()> chooseOpenFile;
        std::function<QString()> chooseSaveFile;
        ScheduleFileReader readFile; // unset: read at once
    };

    explicit CCustomScheduleDlg(ScheduleEditorHooks editorHooks, Hooks hooks, QWidget *parent = nullptr);

    ScheduleEditor &Editor() { return m_editor; }
    Hooks &DialogHooks() { return m_hooks; }
    CListCtrlCl *List() const { return m_list; }
    QDateEdit *DateEdit() const { return m_date; }
    QTimeEdit *TimeEdit() const { return m_time; }
    CDropButton *PresetList() const { return m_presetList; }
    CGdipButton *Button(int id) const;

    void RefreshPresetList();
    void InitColumns();
    // Empties the list; an Open still reading is dropped.
    void ClearTasks();
    // The fields as the controls show them.
    ScheduleFields Fields() const;

    void OnCycle(int cycle);
    void OnWeekday(int bit);
    void OnMethod(int method);
    void OnBrowse();
    void AddTask();
    void OnModify();
    void OnDelete();
    void OnDeleteAll();
    void OnNew();
    void OnOpen();
    void OnSave();
    void ShowTask(int row);

private:
    void fillRows();
    void resetFields(); // weekdays off, Every Day, rows from the tasks
    void showCycle();
    CGdipButton *addButton(int id, const char *caption, QRect rect, int image, int altImage);

    ScheduleEditor m_editor;
    Hooks m_hooks;
    quint64 m_openGeneration = 0; // an Open's answer counts only while it is the last
    CListCtrlCl *m_list = nullptr;
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    CDropButton *m_presetList = nullptr;
    CMyEdit *m_scenePath = nullptr;
    CMyEdit *m_schedulePath = nullptr;
    int m_nCycle = 1;
    int m_nMethod = 0;
    std::uint8_t m_weekdays = 0;
};

} // namespace slate
