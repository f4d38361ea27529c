#pragma once

#include "inputs/InputListState.h"
#include "inputs/SourcePanelState.h"

#include <QObject>

namespace slate {

class COPInfoDlg;

// The input panels' state of a work area, a child of it from its start:
// the processor's reports keep it whether or not the input list, its signal
// panel and the sources panel were opened yet.
class InputPanelsHolder : public QObject {
    Q_OBJECT
public:
    explicit InputPanelsHolder(QObject *parent) : QObject(parent) {}
    InputListState &List() { return m_list; }
    SourcePanelState &Sources() { return m_sources; }

private:
    InputListState m_list;
    SourcePanelState m_sources;
};

// The work area's holder, made on first asking.
InputPanelsHolder &InputPanelsOf(COPInfoDlg &host);

} // namespace slate
