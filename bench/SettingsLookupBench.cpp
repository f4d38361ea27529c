// A settings lookup, a language-text lookup and a language relabel of the
// main window, on the files the program installs in a fresh program folder.
#include "device/AppServices.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/link/CFXSocket.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>

using namespace slate;

namespace {

// One program folder and main window for all the benchmarks of the run.
struct Program {
    Program()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "SettingsLookupBench";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        platform::setProgramFolder(folder.path() + QLatin1Char('/'));
        COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates));
        if (!Settings().WriteNetworkIp(QStringLiteral("127.0.0.2")))
            std::abort(); // nothing to measure without the settings
        LinkSettings quiet;
        quiet.commandPort = 0;
        quiet.searchPort = 0;
        quiet.broadcastAddress = QStringLiteral("127.0.0.1");
        services = std::make_unique<AppServices>(quiet);
        window = std::make_unique<COrrin_SlateDlg>(*services);
        window->Init();
    }

    QTemporaryDir folder;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<COrrin_SlateDlg> window;
};

Program &program()
{
    static Program p;
    return p;
}

void BM_SettingsLookup(benchmark::State &state)
{
    program();
    for (auto _ : state)
        benchmark::DoNotOptimize(Settings().NetworkIp());
}
BENCHMARK(BM_SettingsLookup)->Unit(benchmark::kMicrosecond);

void BM_CurrentLanguage(benchmark::State &state)
{
    program();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCurLanguage());
}
BENCHMARK(BM_CurrentLanguage)->Unit(benchmark::kMicrosecond);

void BM_LanguageTextLookup(benchmark::State &state)
{
    program();
    for (auto _ : state)
        benchmark::DoNotOptimize(LangControlText(1000));
}
BENCHMARK(BM_LanguageTextLookup)->Unit(benchmark::kMicrosecond);

void BM_RelabelMainWindow(benchmark::State &state)
{
    COrrin_SlateDlg &window = *program().window;
    for (auto _ : state)
        window.ApplyLanguageTexts();
}
BENCHMARK(BM_RelabelMainWindow)->Unit(benchmark::kMicrosecond);

} // namespace
