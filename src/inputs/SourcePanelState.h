#pragma once

#include "inputs/SourceNames.h"

namespace slate {

// What the processor's reports leave for the sources panel, kept from
// start-up on: the names of the inputs (written into the input table
// whether or not the panel was opened), whether the list of inputs is
// complete, whether a matrix is reported. The panel is built at its first
// opening and reads it then.
class SourcePanelState {
public:
    // One input port record, already stored in the table at its index (a
    // refresh: the 4K connector of that input switched). False when the
    // report goes no further.
    bool OnPortRecord(const _PORT_INFO &record, InputTable &inputs, bool refresh = false);
    // The processor's data was reset: no tiles until the next complete list.
    void Clear() { m_listed = false; }
    // The last record of a list came since the last reset: there are tiles.
    bool Listed() const { return m_listed; }

    SourceNameMap &Names() { return m_names; }
    const SourceNameMap &Names() const { return m_names; }

    void SetMatrixInputAvailable(bool available) { m_matrixInput = available; }
    bool MatrixInputAvailable() const { return m_matrixInput; }

private:
    SourceNameMap m_names;
    bool m_listed = false;
    bool m_matrixInput = false;
};

} // namespace slate
