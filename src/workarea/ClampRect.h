#pragma once

#include "workarea/EdgeRect.h"

namespace slate {

// Moves r into bounds (left and top 0) and cuts what still sticks out, so an
// item dragged against an edge keeps its size as long as it fits.
EdgeRect ClampRectInto(const EdgeRect &bounds, EdgeRect r);

} // namespace slate
