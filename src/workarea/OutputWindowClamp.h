#pragma once

namespace slate {

// The four values of a screen's output window, as the panel's edits hold them.
struct OutputWindowValues {
    int left = 0, top = 0, width = 0, height = 0;
};

enum class OutputWindowField { Left, Top, Width, Height };

// The value an edited field of the output window takes so that the window
// stays inside an output of outputWidth x outputHeight: the edited field
// gives way, the others keep theirs. Never negative.
int ClampOutputWindowField(const OutputWindowValues &window, OutputWindowField field, int outputWidth,
                           int outputHeight);

} // namespace slate
