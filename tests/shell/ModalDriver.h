#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

namespace slate::testing_support {

// Acts on the next modal dialog of type Dialog once it runs (its exec()
// blocks the test); returns the timer so a test can see it fired.
template <class Dialog>
QTimer *WhenModal(std::function<void(Dialog &)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            act(*dialog);
            poll->deleteLater();
        }
    });
    poll->start();
    return poll;
}

} // namespace slate::testing_support
