#include "program/ProgramRun.h"

#include "program/ProgramBuild.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/StartupWarmUp.h"

#include <QApplication>

namespace slate {

int RunProgram(int &argc, char **argv, const std::function<void(COrrin_SlateDlg &, AppServices &)> &shown)
{
    // Its thread ends long before the application object does.
    std::shared_future<void> fontConfiguration = LoadFontConfiguration();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    COrrin_SlateApp app;
    return app.InitInstance([](AppServices &services) { return BuildProgram(services).window; }, shown,
                            std::move(fontConfiguration));
}

} // namespace slate
