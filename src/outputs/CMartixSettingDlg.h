#pragma once

#include "controls/ControlIdMap.h"
#include "outputs/MatrixRouting.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

namespace slate {

class CGdipButton;
class CSxGroupBox;
class InputTable;
class oRealEdit;

// The window "Matrix Setting": the counts of the external matrix, its 144
// input buttons, auto and cleared configuration, and the routing table of
// which matrix output feeds which processor input (double-click a row's
// matrix output to change it).
class CMartixSettingDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 200,
        kFirstInputButton = 456,
        kGroupInputs = 33164,
        kGroupTable = 33166,
        kStaticInputCount = 33165,
        kStaticOutputCount = 33169,
        kEditInputCount = 33170,
        kEditOutputCount = 1028,
        kButtonAuto = 33168,
        kButtonClear = 33167,
        kCellEdit = 17765,
    };
    // Shows a message of the routing to the operator.
    using Teller = std::function<void(const QString &text)>;

    CMartixSettingDlg(MatrixRouting &routing, const InputTable &inputs, QWidget *parent = nullptr);

    MatrixRouting &Routing() { return m_routing; }
    void SetTeller(Teller tell) { m_tell = std::move(tell); }

    // The sources panel's buttons: routes matrix input a (0-based) for the
    // selection of the mode; false when refused (the button is unchecked again).
    bool SetMatrixInput(int a, int mode);
    // This window's button k (1-144): routes the selected layer's input.
    void OnInputButton(int k);
    // The counts as the operator or a file set them.
    void SetInputCount(int count);
    void SetOutputCount(int count);
    // The model changed behind the window (a report, a project): the edits,
    // the buttons and the table follow.
    void Refresh();
    void OnAutoConfiguration();
    void OnClearConfiguration();
    void ApplyLanguage();

    // --- the routing table
    // The row of the input-table entry at index, or null when it has no row.
    std::optional<QRect> RowRect(int inputIndex) const;
    // The matrix-output cell of a row, as the double-click finds it.
    QRect OutputCell(const QRect &row) const;
    void OnTableDoubleClick(QPoint point);
    // The in-place edit reported its value.
    void OnCellEdited();
    oRealEdit *CellEdit() const { return m_cellEdit; }

    // Built at the first show (or the first use of this window's own buttons).
    CGdipButton *InputButton(int k) const { return m_inputButtons[std::size_t(k - 1)]; }
    void setVisible(bool visible) override;

signals:
    // The matrix input count changed: the sources panel shows as many buttons.
    void inputCountChanged(int count);
    // Auto configuration went out: the busy display until the processor is done.
    void autoConfigurationStarted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void EnsureControls();
    void CreateControls();
    void LayoutControls();
    void LayoutInputButtons();
    void ShowInputButtons();
    void Tell(const char *key);
    void ReportRoute(MatrixRouteResult result);
    int RowWidth() const;
    int NameWidth() const;

    MatrixRouting &m_routing;
    const InputTable &m_inputs;
    Teller m_tell;
    std::array<CGdipButton *, kMatrixPortCount> m_inputButtons{};
    CSxGroupBox *m_groupInputs = nullptr;
    CSxGroupBox *m_groupTable = nullptr;
    oRealEdit *m_editInputCount = nullptr;
    oRealEdit *m_editOutputCount = nullptr;
    oRealEdit *m_cellEdit = nullptr;
    int m_cellInput = -1; // the input-table index of the row being edited
};

} // namespace slate
