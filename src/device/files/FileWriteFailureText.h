#pragma once

#include "platform/FileReplacement.h"

#include <QString>

namespace slate {

// Why a file could not be written, for the operator, in the current
// language; empty when nothing failed.
QString FileWriteFailureText(const platform::FileWriteFailure &failure);

} // namespace slate
