#pragma once

#include "projects/SceneTilePanel.h"

#include <functional>

namespace slate {

class CButtonST;

// The scene switch panel: the same scenes as tiles; a double click loads one
// either for use ("Switch": with progress, then the processor takes it) or
// for a look ("Preview": into the program only). While Preview is chosen and
// the scene views are shown no layer window goes to the processor.
class COperationDlg : public SceneTilePanel {
    Q_OBJECT
public:
    enum : int { kDialogId = 159, kButtonSwitch = 1186, kButtonPreview = 1214 };
    enum Mode : int { kModeSwitch = 0, kModePreview = 1 };
    // How far below its tile a scene's name may run (rows lie 44 pixels apart).
    static constexpr int kNameBoxHeight = 40;

    explicit COperationDlg(SceneList &list, QWidget *parent = nullptr);

    // What the work area keeps: the Preview mode (layer sends held back in
    // the scene views) and whether a scene was loaded here, or by either
    // panel, for a look.
    struct Host {
        std::function<void(bool chosen)> setPreviewMode;
        std::function<void(bool loaded)> setPreviewLoaded;    // this panel's flag
        std::function<void()> clearPreviewLoaded;             // both panels' flags
    };
    void SetHost(Host host) { m_host = std::move(host); }

    int Mode() const { return m_nMode; }
    int Selected() const { return m_nSelected; }
    CButtonST *SwitchButton() const { return m_btnSwitch; }
    CButtonST *PreviewButton() const { return m_btnPreview; }
    void ApplyLanguage();

    void OnSwitchButton();
    void OnPreviewButton();
    void OpenScene(int index);

protected:
    int SlotCount() const override;
    bool OneRow() const override { return false; }
    void PaintSlot(QPainter &painter, int slot, const QRect &tile) override;
    QString Title() const override;
    int NameBoxHeight() const override { return kNameBoxHeight; }
    void LayoutHeader(int pageLabelLeft) override;
    void PaintHeaderExtras(QPainter &painter) override;
    void OnSlotClicked(int slot, QPoint p) override;
    void OnSlotDoubleClicked(int slot, QPoint p) override;

private:
    void setMode(int mode);

    CButtonST *m_btnSwitch = nullptr;
    CButtonST *m_btnPreview = nullptr;
    int m_nMode = kModeSwitch;
    int m_nSelected = -1;
    QString m_strSwitchTitle;
    QString m_strPreviewTitle;
    Host m_host;
};

} // namespace slate
