#pragma once

#include "inputs/InputAdjustmentReports.h"

#include <QString>

namespace slate {

// What the processor's reports leave for the input list and its signal
// panel, kept from start-up on: the panels are built at their first opening
// and read it then.
class InputListState {
public:
    // Lines of the matrix's replies kept, as the signal panel shows them.
    static constexpr int kMatrixTextLines = 300;

    InputAdjustmentReports &Reports() { return m_reports; }
    const InputAdjustmentReports &Reports() const { return m_reports; }

    // A reply of the external matrix, appended as plain text: the
    // processor's line breaks, none of its other control characters; only
    // the last kMatrixTextLines lines stay.
    void AppendMatrixText(const QString &text);
    const QString &MatrixText() const { return m_matrixText; }
    static QString PlainMatrixText(const QString &text);

private:
    InputAdjustmentReports m_reports;
    QString m_matrixText;
};

} // namespace slate
