#pragma once

#include "outputs/MpipLayoutEditor.h"

#include <QObject>

namespace slate {

class CMPIPDlg;
class COPInfoDlg;

// The multi-preview layout editor of a work area, a child of it from its
// start: the processor's window reports, the model's reset, the port count,
// the matrix routing and the project sections reach the editor whether or not
// its panel was built. The panel (CMPIPDlg), built at its first opening, shows
// the editor and is told of what changes while it exists.
class MpipEditorHolder : public QObject {
    Q_OBJECT
public:
    MpipEditorHolder(OutputTable &outputs, const InputTable &inputs, MpipLayoutEditor::Hooks hooks, COPInfoDlg &host);

    MpipLayoutEditor &Editor() { return m_editor; }
    // The work area's holder; null before the factories ran.
    static MpipEditorHolder *Of(const COPInfoDlg *host);

    void SetPortCount(int count);
    // The model was emptied.
    void Reset();
    // A window reported by the processor or read from a project.
    void OnPreviewWindowReply(const _MPIP_WINDOW &window);
    // A source chosen elsewhere (a tile click, a matrix route): the selected window shows it.
    void DropInput(PortId source);

private:
    CMPIPDlg *Panel() const;

    COPInfoDlg &m_host;
    MpipLayoutEditor m_editor;
};

} // namespace slate
