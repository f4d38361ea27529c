#include "inputs/InputPanels.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/OutputPanels.h"
#include "overlays/OverlayPanels.h"
#include "projects/MainWindowProjects.h"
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
    slate::COrrin_SlateApp slate;
    slate::MainWindowProjects *projects = nullptr;
    slate::COrrin_SlateApp::Attachments attach;
    attach.beforeInit = [&projects](slate::COrrin_SlateDlg &window, slate::AppServices &services) {
        projects = new slate::MainWindowProjects(window, services); // the window owns it
    };
    attach.afterInit = [&projects](slate::COrrin_SlateDlg &, slate::AppServices &) { projects->ConnectMenu(); };
    return slate.InitInstance(attach);
}
