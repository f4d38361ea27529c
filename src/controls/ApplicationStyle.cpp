/*
 * Defers the icon of a menu bar's overflow button until the button first shows. Asked for that
 * icon with a menu bar as the widget, standardIcon picks the bar's first direct tool button that
 * is hidden, has no icon and is not yet watched. It attaches an OverflowIconAtShow filter to that
 * button and returns an empty icon. The filter sets the platform style's icon on the first Show,
 * then deletes itself.
 */
#include "controls/ApplicationStyle.h"

#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>

namespace slate {

namespace {

// Sets the overflow button's icon at its first show.
class OverflowIconAtShow : public QObject {
public:
    // Parented to the button, so it goes with a button that is never shown. The QPointer turns a
    // style deleted before the show into no icon at all.
    OverflowIconAtShow(QToolButton *button, const QStyle *style) : QObject(button), m_button(button), m_style(style)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::Show) {
            m_button->removeEventFilter(this);
            // An icon set in the meantime by other code is kept.
            if (m_button->icon().isNull() && m_style)
                m_button->setIcon(m_style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
            deleteLater();
        }
        return false;
    }

private:
    QToolButton *m_button;
    QPointer<const QStyle> m_style;
};

} // namespace

ApplicationStyle::ApplicationStyle() = default;

QIcon ApplicationStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // The bar's overflow button asks while it is made, naming the bar.
    if (icon == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar *>(widget)) {
        const auto buttons = widget->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
        for (QToolButton *button : buttons)
            if (button->icon().isNull() && !button->isVisible() && !button->findChild<OverflowIconAtShow *>()) {
                new OverflowIconAtShow(button, this);
                return {};
            }
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace slate
