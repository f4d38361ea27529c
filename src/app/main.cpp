#include "layers/LayerPanelRegistration.h"
#include "shell/COrrin_SlateApp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orrin Slate"));
    // The subsystems built after the main window add their panels.
    slate::RegisterLayerPanel();
    slate::COrrin_SlateApp slate;
    return slate.InitInstance();
}
