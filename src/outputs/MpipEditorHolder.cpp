/*
 * Keeps the layout editor alive for the whole work area and forwards each call to the panel once
 * it is built, else straight to the editor. Callers therefore need not know whether the panel was
 * ever opened.
 */
#include "outputs/MpipEditorHolder.h"

#include "outputs/CMPIPDlg.h"
#include "workarea/COPInfoDlg.h"

namespace slate {

// Parenting to the host is what lets Of find this object among the host's direct children.
MpipEditorHolder::MpipEditorHolder(OutputTable &outputs, const InputTable &inputs, MpipLayoutEditor::Hooks hooks,
                                   COPInfoDlg &host)
    : QObject(&host), m_host(host), m_editor(outputs, inputs, std::move(hooks))
{
}

MpipEditorHolder *MpipEditorHolder::Of(const COPInfoDlg *host)
{
    return host ? host->findChild<MpipEditorHolder *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CMPIPDlg *MpipEditorHolder::Panel() const
{
    return qobject_cast<CMPIPDlg *>(m_host.BuiltPanel(kPanelMultiPreview));
}

void MpipEditorHolder::SetPortCount(int count)
{
    if (CMPIPDlg *panel = Panel())
        panel->SetPortCount(count);
    else
        m_editor.SetPortCount(count);
}

void MpipEditorHolder::Reset()
{
    if (CMPIPDlg *panel = Panel()) {
        panel->Reset();
        return;
    }
    // Without a panel the editor is emptied here, its port count included.
    m_editor.Reset();
    m_editor.SetPortCount(0);
}

void MpipEditorHolder::OnPreviewWindowReply(const _MPIP_WINDOW &window)
{
    if (CMPIPDlg *panel = Panel())
        panel->OnPreviewWindowReply(window);
    else
        m_editor.OnPreviewWindowReply(window);
}

void MpipEditorHolder::DropInput(PortId source)
{
    m_editor.DropInput(source);
    // The editor changes either way; an existing panel is only repainted.
    if (CMPIPDlg *panel = Panel())
        panel->update();
}

} // namespace slate
