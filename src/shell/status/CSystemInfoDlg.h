#pragma once

#include "controls/ControlIdMap.h"
#include "shell/status/SystemStatus.h"

#include <QDialog>
#include <QImage>

#include <array>

class QTextEdit;

namespace slate {

class CGdipButton;
class InputTable;
class OutputTable;
class CSxGroupBox;

// The system status window: temperatures, fans, hard errors, the electrical
// state and the boards' versions, drawn from what the reply handlers store.
// Created hidden, its boxes built on first show (or first look); what the
// handlers report before that is kept in SystemStatus. The close button
// hides it again.
class CSystemInfoDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 166,
        kGroupTemperature = 1235,
        kGroupFan = 1293,
        kGroupHardError = 1294,
        kGroupElectrical = 1302,
        kGroupVersion = 1303,
        kGroupInputVersion = 1304,
        kGroupOutputVersion = 1305,
        kGroupControlBoard = 1307,
        kEditInputVersions = 1298,
        kEditOutputVersions = 1306,
        kEditControlBoard = 1308,
        kButtonClose = 32912,
    };
    static constexpr int kTitleStripHeight = 26;

    explicit CSystemInfoDlg(QWidget *owner = nullptr);
    // The port tables the hard-error lines name ports from (AppServices).
    void SetTables(const InputTable *inputs, const OutputTable *outputs);

    void OnStatusReply(const DeviceStatusReply &reply);
    void OnVoltageReply(const SupplyReply &reply);
    void OnCurrentReply(const SupplyReply &reply);
    void OnVersionReply(const BoardVersionsReply &reply);
    void OnTemperature(const TemperatureReply &reply);
    void ClearFanErrors();
    void ClearFaults();
    // A read-back starts: the version lines are listed anew.
    void ClearVersionTexts();
    void ApplyLanguage();

    // The boxes and buttons, built once.
    void EnsureBuilt();
    bool IsBuilt() const { return m_built; }
    void setVisible(bool visible) override;

    const SystemStatus &Status() const { return m_status; }
    QString TitleText() const { return m_title; }
    QString VersionText(VersionBox box);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Build();
    QTextEdit *Edit(VersionBox box) const;
    void RefreshVersionTexts();
    QRect BoxRect(int id) const;

    QString m_title;
    SystemStatus m_status;
    std::array<bool, 3> m_versionsDirty{}; // by VersionBox: the box waits for RefreshVersionTexts
    bool m_versionRefreshPosted = false;
    bool m_built = false;
    const InputTable *m_inputs = nullptr;
    const OutputTable *m_outputs = nullptr;
    QImage m_background;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace slate
