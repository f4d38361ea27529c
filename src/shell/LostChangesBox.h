#pragma once

#include <functional>

class QWidget;

namespace slate {

class ReadBackSequence;

// Tells the operator of changes the processor did not confirm, once the
// handler that found them has returned (the box's loop never runs inside
// it). While the lamp shows the processor answering, the box asks whether to
// read its state back now; a Yes reads it, asked for the lost changes, if it
// still answers then (a read asked of a processor gone would only be
// refused). While the lamp is off, the box says so and that its return reads
// it back, so that read replaces nothing unsaid. `closed` runs once the box
// is gone.
void TellLostChangesLater(QWidget *owner, std::function<bool()> answering, ReadBackSequence &readBack,
                          std::function<void()> closed);

} // namespace slate
