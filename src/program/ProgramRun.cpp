#include "program/ProgramRun.h"

#include "program/ProgramBuild.h"
#include "shell/COrrin_SlateApp.h"

#include <QApplication>

namespace slate {

int RunProgram(const std::function<void(COrrin_SlateDlg &, AppServices &)> &shown)
{
    QApplication::setApplicationName(QStringLiteral("Orrin Slate"));
    COrrin_SlateApp app;
    return app.InitInstance([](AppServices &services) { return BuildProgram(services).window; }, shown);
}

} // namespace slate
