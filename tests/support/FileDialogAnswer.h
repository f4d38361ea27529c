#pragma once

// The program's own file dialogs answered as an operator answers them: once
// a dialog shows, the file is put in its name box and the dialog accepted
// (rejected for an empty name), from the dialog's own event loop. What each
// dialog showed as it opened is kept: its folder and its types.
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>

#include <utility>
#include <vector>

namespace slate::test {

class FileDialogAnswer : public QObject {
public:
    struct Shown {
        QString folder;
        QStringList filters;
        bool save = false;
    };

    explicit FileDialogAnswer(QString file) : m_file(std::move(file)) { qApp->installEventFilter(this); }
    ~FileDialogAnswer() override { qApp->removeEventFilter(this); }
    // The next dialog gets this file.
    void SetFile(QString file) { m_file = std::move(file); }
    // The dialogs answered so far.
    int Answered() const { return m_answered; }
    const std::vector<Shown> &ShownDialogs() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The receiver first: events posted from other threads (the thread
        // hops) are handed over inside the toolkit, where the thread checker
        // cannot see it, so they are not read at all.
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        // Behind the show: the dialog runs its loop by then.
        QMetaObject::invokeMethod(
            this,
            [this, dialog = QPointer<QFileDialog>(dialog)] {
                if (!dialog || !dialog->isVisible())
                    return;
                ++m_answered;
                m_shown.push_back({dialog->directory().absolutePath(), dialog->nameFilters(),
                                   dialog->acceptMode() == QFileDialog::AcceptSave});
                if (m_file.isEmpty()) {
                    dialog->reject();
                    return;
                }
                dialog->selectFile(m_file);
                // As its Open button does (the slot is not public).
                QMetaObject::invokeMethod(dialog, "accept");
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QString m_file;
    int m_answered = 0;
    std::vector<Shown> m_shown;
};

} // namespace slate::test
