#include "controls/RelabelOnShow.h"

#include "device/files/SettingsFile.h"

#include <QEvent>
#include <QWidget>

namespace slate {

RelabelOnShow::RelabelOnShow(QWidget *window, std::function<void()> relabel, Texts texts)
    : QObject(window), m_window(window), m_relabel(std::move(relabel))
{
    if (texts == Texts::Current)
        m_language = GetCurLanguage();
    window->installEventFilter(this);
    // A window built while shown has no show to come.
    if (window->isVisible() && texts == Texts::AtFirstShow)
        Relabel();
}

void RelabelOnShow::Request()
{
    if (m_window->isVisible())
        Relabel();
}

bool RelabelOnShow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a language other than the one last shown costs a relabelling here.
    if (watched == m_window && event->type() == QEvent::Show && m_language != GetCurLanguage())
        Relabel();
    return false;
}

void RelabelOnShow::Relabel()
{
    m_language = GetCurLanguage();
    m_relabel();
}

} // namespace slate
