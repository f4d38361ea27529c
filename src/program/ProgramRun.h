#pragma once

#include <functional>

namespace slate {

class AppServices;
class COrrin_SlateDlg;

// The application's name: the title of a window without a caption of its own.
inline constexpr char kProgramName[] = "Orrin Slate";

// Runs the whole program as main.cpp does: the application object made on
// argc and argv (fontconfig loading meanwhile), the start-up's settings and
// language, the services, the program (BuildProgram), shown, until its window
// closes; the exit code of the event loop. `shown` runs right after the
// window's show() (the benchmarks' hook).
int RunProgram(int &argc, char **argv, const std::function<void(COrrin_SlateDlg &, AppServices &)> &shown = {});

} // namespace slate
