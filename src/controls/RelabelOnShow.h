#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace slate {

// Keeps a window's texts in the current language without relabelling it
// while hidden: a language switch relabels the window at once when it is
// shown, otherwise at its next show (before it paints), so a switch measures
// and lays out only what the operator sees. Owned by the window.
class RelabelOnShow : public QObject {
public:
    // Whether the window already has its texts in the current language (it
    // labels itself when built) or takes them at its first show.
    enum class Texts { AtFirstShow, Current };

    RelabelOnShow(QWidget *window, std::function<void()> relabel, Texts texts = Texts::AtFirstShow);

    // The language changed: relabelled now when shown.
    void Request();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Relabel();

    QWidget *m_window;
    std::function<void()> m_relabel;
    // The language the window was last relabelled to; empty before the first.
    QString m_language;
};

// Convenience for a window whose owner tells it of each switch by a signal:
// `RelabelWhenShown(window, &host, &Host::languageApplied, relabel)`.
template <class Sender, class Signal>
RelabelOnShow *RelabelWhenShown(QWidget *window, const Sender *sender, Signal signal, std::function<void()> relabel,
                                RelabelOnShow::Texts texts = RelabelOnShow::Texts::AtFirstShow)
{
    auto *relabelOnShow = new RelabelOnShow(window, std::move(relabel), texts);
    QObject::connect(sender, signal, relabelOnShow, [relabelOnShow] { relabelOnShow->Request(); });
    return relabelOnShow;
}

} // namespace slate
