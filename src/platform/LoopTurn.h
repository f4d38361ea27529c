#pragma once

#include <QtGlobal>

namespace slate::platform {

// The turns of the application thread's event loop, for a cache that looks at
// a file once per turn instead of at every lookup. A turn lasts until the
// event loop next handles its posted events (a pass of the loop, a
// processEvents call), so what another program changed meanwhile is seen from
// the next turn on.
//
// The current turn's number (never 0) on the application's thread; 0 on any
// other thread, or without an application, where turns cannot be told apart
// and every lookup has to look.
quint64 CurrentLoopTurn();

} // namespace slate::platform
