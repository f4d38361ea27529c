#pragma once

#include "shell/COrrin_SlateDlg.h"

#include <functional>
#include <memory>

namespace slate {

class AppServices;
class MainWindowOutputs;
class MainWindowOverlays;
class MainWindowProjects;

// The main window with every subsystem joined to it; the three parts that
// join it from outside are owned by the window.
struct BuiltProgram {
    std::unique_ptr<COrrin_SlateDlg> window;
    MainWindowOutputs *outputs = nullptr;
    MainWindowProjects *projects = nullptr;
    MainWindowOverlays *overlays = nullptr;
};

// Builds the program on its services: every subsystem's work-area panels
// registered (once per process), the main window, the subsystems that join
// it, its start-up (Init) and their menu commands. `beforeInit` runs on the
// window after the subsystems joined it, before its start-up. Not shown.
// main.cpp (through RunProgram), the benchmarks and the window tests all
// build it here, so a figure or a test is of the program operators run.
BuiltProgram BuildProgram(AppServices &services, const std::function<void(COrrin_SlateDlg &)> &beforeInit = {});

} // namespace slate
