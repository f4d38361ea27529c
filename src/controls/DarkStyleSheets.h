#pragma once

#include <QString>

namespace slate {

// The dark scheme of the windows for what Qt draws itself: popup menus (the
// menu bar's and the context menus) and message boxes.
QString DarkMenuStyleSheet();
QString DarkMessageBoxStyleSheet();

} // namespace slate
