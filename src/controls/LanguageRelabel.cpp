#include "controls/LanguageRelabel.h"

#include "controls/ControlIdMap.h"
#include "device/files/LanguageFile.h"

#include <QLineEdit>
#include <QWidget>

namespace slate {

void ApplyLangToDialog(QWidget *window, const ControlIdMap &controls, int dialogId)
{
    if (!window)
        return;
    const QString title = LangDialogTitle(dialogId);
    if (!title.isEmpty())
        window->setWindowTitle(title);
    for (const auto &[id, control] : controls.boundControls()) {
        // An edit holds a value or what the operator typed; a language text
        // filed under the same control id never replaces it.
        if (qobject_cast<QLineEdit *>(control))
            continue;
        const QString text = LangControlText(id);
        if (!text.isEmpty())
            SetControlText(control, text);
    }
}

} // namespace slate
