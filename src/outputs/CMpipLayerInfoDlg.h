#pragma once

#include "controls/ControlIdMap.h"
#include "device/tables/MpipInfo.h"
#include "outputs/MpipWindowFields.h"

#include <QDialog>

#include <array>
#include <functional>

namespace slate {

class CGdipButton;
class CMyEdit;
class CSxGroupBox;

// The small modeless dialog in which the operator types the position, size
// and crop of one window of the user layout. It writes straight into the
// bound record, clamped, and has the editor redraw the window; nothing is
// sent until the editor's "Set". OK and Cancel only hide it.
class CMpipLayerInfoDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 32838,
        kLabelHs = 1329, kEditHs = 1331,
        kLabelVs = 1330, kEditVs = 1332,
        kLabelHac = 1335, kEditHac = 1333,
        kLabelVac = 1336, kEditVac = 1334,
        kGroupCrop = 1328,
        kLabelCropHs = 1317, kEditCropHs = 1318,
        kLabelCropVs = 1321, kEditCropVs = 1322,
        kLabelCropHac = 1319, kEditCropHac = 1320,
        kLabelCropVac = 1323, kEditCropVac = 1324,
        kButtonOn = 1325, kButtonOff = 1326,
        kButtonCancel = 1339, kButtonOk = 1327,
    };

    explicit CMpipLayerInfoDlg(QWidget *parent = nullptr);

    // The editor redraws a window after the dialog changed its record.
    void SetWindowChanged(std::function<void(const _MPIP_WINDOW &window)> changed) { m_changed = std::move(changed); }

    // Binds the dialog to a window and fills it; null changes nothing. The
    // caller shows the dialog.
    void ShowWindowValues(_MPIP_WINDOW *window);
    _MPIP_WINDOW *Window() const { return m_pWindow; }
    // Reads the eight edits into the bound record and updates the editor.
    void ApplyEdits();
    void ApplyLanguage();

    CMyEdit *Edit(MpipField field) const { return m_edits[std::size_t(field)]; }
    // One edit committed (its focus lost, or Enter).
    void CommitEdit(MpipField field);
    void OnOk();
    void OnCropButton(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int ReadEdit(MpipField field) const;
    void EnableCropEdits(bool enable);
    void UpdateCropCaption();

    _MPIP_WINDOW *m_pWindow = nullptr;
    std::array<CMyEdit *, kMpipFieldCount> m_edits{};
    CSxGroupBox *m_group = nullptr;
    CGdipButton *m_btnOn = nullptr;
    CGdipButton *m_btnOff = nullptr;
    CGdipButton *m_btnOk = nullptr;
    CGdipButton *m_btnCancel = nullptr;
    std::function<void(const _MPIP_WINDOW &)> m_changed;
};

} // namespace slate
