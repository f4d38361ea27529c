#include "inputs/InputPanels.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/MainWindowOutputs.h"
#include "outputs/OutputPanels.h"
#include "overlays/MainWindowOverlays.h"
#include "overlays/OverlayPanels.h"
#include "projects/MainWindowProjects.h"
#include "projects/ScenePanels.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orrin Slate"));
    // The subsystems built after the main window add their panels.
    slate::RegisterLayerPanel();
    slate::RegisterInputPanels();
    slate::RegisterOutputPanels();
    slate::RegisterOverlayPanels();
    slate::RegisterScenePanels();
    slate::COrrin_SlateApp slate;
    slate::MainWindowOutputs *outputs = nullptr;
    slate::MainWindowProjects *projects = nullptr;
    slate::MainWindowOverlays *overlays = nullptr;
    slate::COrrin_SlateApp::Attachments attach;
    attach.beforeInit = [&outputs, &projects, &overlays](slate::COrrin_SlateDlg &window,
                                                         slate::AppServices &services) {
        // The window owns them.
        outputs = new slate::MainWindowOutputs(window, services);
        projects = new slate::MainWindowProjects(window, services);
        overlays = new slate::MainWindowOverlays(window, services, *projects);
    };
    attach.afterInit = [&outputs, &projects, &overlays](slate::COrrin_SlateDlg &, slate::AppServices &) {
        outputs->ConnectMenu();
        projects->ConnectMenu();
        overlays->ConnectMenu();
    };
    return slate.InitInstance(attach);
}
