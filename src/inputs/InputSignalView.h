#pragma once

#include "inputs/InputSignalEditor.h"

#include <QString>

namespace slate {

// Everything the signal panel's controls show for the input it shows, from
// the input table and the language; the panel only copies it into widgets.
struct SignalPanelView {
    // The name strip.
    QString stripName;
    QString stripNote; // "Note name:     ..."
    QString stripSize; // DP inputs: the doubled size or "No Signal"
    // Crop.
    CropEdits crop{};
    QString cropTitle;
    bool cropOn = false;
    bool cropEditsEnabled = false;
    bool cropResetEnabled = false;
    bool cropSwitchEnabled = false;
    bool cropSwitchVisible = true;
    // Levels as the operator sees them.
    LevelEdits levels;
    bool colourEnabled = false;
    // Groups by input type.
    bool vgaGroup = false;
    bool edidGroup = false;
    bool dpPanGroup = false;
    // The 4K connector buttons; the connector in use is the disabled one.
    bool fourKButtons = false;
    bool fourKHdmiEnabled = false;
    bool fourKDpEnabled = false;
    // External matrix.
    bool matrixEnabled = true;
    int baudIndex = 0; // the item of the baud list (0 when the record's is not listed)
    int matrixInput = 0;
    int matrixOutput = 0;
};

inline constexpr int kBaudRateCount = 6;

// The view of what the editor shows; nullopt when it shows no record. The
// editor's note name loses its "4K" on an area, as the strip draws it.
std::optional<SignalPanelView> ViewSignalPanel(InputSignalEditor &editor, const InputTable &inputs,
                                               const QString &language);

} // namespace slate
