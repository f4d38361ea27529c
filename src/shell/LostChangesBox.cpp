/*
 * Shows the lost-changes box from the owner's event loop through a queued call, choosing the text
 * by whether the processor answers. A Yes reads the processor back only if it still answers once
 * the box closes.
 */
#include "shell/LostChangesBox.h"

#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/sync/ReadBackSequence.h"

#include <QMetaObject>
#include <QWidget>

namespace slate {

void TellLostChangesLater(QWidget *owner, std::function<bool()> answering, ReadBackSequence &readBack,
                          std::function<void()> closed)
{
    QMetaObject::invokeMethod(
        owner,
        [owner, answering = std::move(answering), &readBack, closed = std::move(closed)] {
            // The processor is asked again after a Yes because it may fall silent while the modal
            // box is open.
            if (!answering())
                ShowMessage(owner, MainWindowTexts::ChangesLostUnanswered(), MainWindowTexts::Tips());
            else if (ShowMessage(owner, MainWindowTexts::SendsNotConfirmed(), MainWindowTexts::Tips(),
                                 QMessageBox::Yes | QMessageBox::No)
                         == QMessageBox::Yes
                     && answering())
                readBack.RestAllAndGetData(ReadAsker::LostChanges);
            // Reached on every path, a No included.
            closed();
        },
        Qt::QueuedConnection);
}

} // namespace slate
