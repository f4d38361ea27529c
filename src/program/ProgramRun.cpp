#include "program/ProgramRun.h"

#include "program/ProgramBuild.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/StartupWarmUp.h"

#include <QApplication>

#include <memory>
#include <mutex>

namespace slate {

namespace {

// What the pre-routine below starts for the application object RunProgram
// makes (and for no other).
struct EarlyStart {
    std::shared_future<void> fontConfiguration;
    std::unique_ptr<ApplicationFaceAhead> faceAhead;
};
EarlyStart *g_earlyStart = nullptr;

// Called from within the application object's making once it has its
// platform: the font database's first fill then runs while the application
// object makes the rest of itself.
void StartFaceAhead()
{
    if (g_earlyStart && !g_earlyStart->faceAhead)
        g_earlyStart->faceAhead = std::make_unique<ApplicationFaceAhead>(g_earlyStart->fontConfiguration);
}

} // namespace

int RunProgram(int &argc, char **argv, const std::function<void(COrrin_SlateDlg &, AppServices &)> &shown)
{
    // Its thread ends long before the application object does.
    EarlyStart early{LoadFontConfiguration(), {}};
    static std::once_flag registered;
    std::call_once(registered, [] { qAddPreRoutine(StartFaceAhead); });
    g_earlyStart = &early;
    QApplication application(argc, argv);
    g_earlyStart = nullptr;
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    COrrin_SlateApp app;
    // The warm-up takes the face thread over and ends it before the application object goes.
    return app.InitInstance([](AppServices &services) { return BuildProgram(services).window; }, shown,
                            std::move(early.fontConfiguration), std::move(early.faceAhead));
}

} // namespace slate
