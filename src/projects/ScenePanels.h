#pragma once

namespace slate {

class COPInfoDlg;
class COperationDlg;
class CSceneInfoDlg;
class SceneList;

// Adds the scenes panel and the scene switch panel to the work area; they
// share one scene list, owned by the work area from the start, and are built
// at their first opening.
void RegisterScenePanels();

// The panels of a work area, built if they were not; the scene list, which
// never waits for them.
CSceneInfoDlg *ScenesPanel(const COPInfoDlg *host);
COperationDlg *SceneSwitchPanel(const COPInfoDlg *host);
SceneList *Scenes(const COPInfoDlg *host);

} // namespace slate
