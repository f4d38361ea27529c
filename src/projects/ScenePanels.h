#pragma once

namespace slate {

class COPInfoDlg;
class COperationDlg;
class CSceneInfoDlg;
class SceneList;

// Adds the scenes panel and the scene switch panel to the work area; they
// share one scene list, owned by the work area.
void RegisterScenePanels();

// The panels of a work area; null before they exist.
CSceneInfoDlg *ScenesPanel(const COPInfoDlg *host);
COperationDlg *SceneSwitchPanel(const COPInfoDlg *host);
SceneList *Scenes(const COPInfoDlg *host);

} // namespace slate
