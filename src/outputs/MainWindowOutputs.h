#pragma once

#include "outputs/MatrixRouting.h"
#include "outputs/OutputGroups.h"

#include <QObject>

#include <memory>

namespace slate {

class AppServices;
class COrrin_SlateDlg;
class CMPIPDlg;
class CMartixSettingDlg;
class ORX_OutputGroupDlg;
class OutputTable;
class RelabelOnShow;

// The windows of the main menu that belong to the outputs: "Matrix Setting"
// and "Output Management", with the routing and the output groups they edit,
// joined to the main window: the matrix replies, the menu items, the
// language switch, the logout and the model's resets.
class MainWindowOutputs : public QObject {
    Q_OBJECT
public:
    // Before the window's start-up: the windows, the reply routes and the
    // model's signals.
    MainWindowOutputs(COrrin_SlateDlg &window, AppServices &services);
    ~MainWindowOutputs() override;
    // After the start-up, when the menu and the work area exist.
    void ConnectMenu();

    MatrixRouting &Routing() { return *m_routing; }
    OutputGroups &Groups() { return m_groups; }
    CMartixSettingDlg *MatrixWindow() const { return m_matrixDlg; }
    // "Output Management", built when first opened or asked for.
    ORX_OutputGroupDlg *GroupWindow();

    // A project's sections were applied: the windows show them.
    void OnMatrixLoaded();
    void OnGroupsLoaded();

    // The main window's outputs, once attached (null before).
    static MainWindowOutputs *Of(const COrrin_SlateDlg &window);

private:
    void ConnectSelection();
    // The layout editor follows the processor's window reports and the model's
    // resets, and serves the matrix routing's preview-window selection.
    void ConnectMultiPreview();

    COrrin_SlateDlg &m_window;
    OutputGroups m_groups;
    std::unique_ptr<MatrixRouting> m_routing;
    CMartixSettingDlg *m_matrixDlg = nullptr;
    const OutputTable &m_outputs;
    ORX_OutputGroupDlg *m_outputGroupDlg = nullptr;
    RelabelOnShow *m_groupTexts = nullptr;
};

// The work area's multi-preview layout editor; null before the work area exists.
CMPIPDlg *MultiPreviewPanel(const COrrin_SlateDlg &window);

} // namespace slate
