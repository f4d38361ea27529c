#pragma once

namespace slate {

// The canvas item that shows a screen or a layer belongs to the work area;
// records only carry a pointer to it, never own it.
class CCell;

} // namespace slate
