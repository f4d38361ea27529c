#pragma once

#include "controls/ControlIdMap.h"

#include <QDialog>

#include <array>

namespace slate {

class CGdipButton;
class CMyEdit;
class PresetCommands;

// The preset panel: the sixteen presets with their names, each with Load,
// Save and Restore. A name takes effect when its edit loses the focus or on
// Enter; the panel never closes on a key, and its close box only hides it.
class CPresetRenameDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 32865, kLabelFirst = 32937, kLoadFirst = 32968, kRestoreFirst = 33180 };
    static constexpr int kRows = 16;
    // Edit and Save ids of presets 1..16.
    static constexpr std::array<int, kRows> kEditIds{1015, 1016, 1018, 1019, 1021, 1025, 1027, 1030,
                                                     1020, 1017, 1023, 1022, 1024, 1026, 1028, 32953};
    static constexpr std::array<int, kRows> kSaveIds{32984, 32985, 32986, 32987, 32988, 32989, 32990, 32991,
                                                     32992, 32993, 32994, 32995, 33018, 33019, 33020, 33021};

    CPresetRenameDlg(PresetCommands &commands, QWidget *parent = nullptr);
    ~CPresetRenameDlg() override;

    // Every row's edit from the stored names.
    void RefreshPresetNames();
    void ApplyLanguage();

    CMyEdit *NameEdit(int number) const;
    CGdipButton *LoadButton(int number) const;
    CGdipButton *SaveButton(int number) const;
    CGdipButton *RestoreButton(int number) const;

    void OnNameEdited(int number);
    void OnLoadButton(int number);
    void OnSaveButton(int number);
    void OnRestore(int id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PresetCommands &m_commands;
    std::array<CMyEdit *, kRows> m_edits{};
};

} // namespace slate
