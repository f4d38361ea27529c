#include "platform/LoopTurn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

namespace slate::platform {

namespace {

// Only the application's thread touches these.
quint64 g_turn = 1;
bool g_endPosted = false;

// Ends the turn when the loop hands it the event posted in that turn.
class TurnEnd : public QObject {
public:
    using QObject::QObject;

protected:
    void customEvent(QEvent *) override
    {
        ++g_turn;
        g_endPosted = false;
    }
};

} // namespace

quint64 CurrentLoopTurn()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread())
        return 0;
    // Owned by the application: a later one (tests make several) starts a new turn.
    static QPointer<TurnEnd> end;
    if (!end) {
        end = new TurnEnd(app);
        ++g_turn;
        g_endPosted = false;
    }
    if (!g_endPosted) {
        QCoreApplication::postEvent(end, new QEvent(QEvent::User));
        g_endPosted = true;
    }
    return g_turn;
}

} // namespace slate::platform
