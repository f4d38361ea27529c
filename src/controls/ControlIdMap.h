#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace slate {

// Every control carries the id the language files address it by ("IDS_%d")
// and that its notifications name.
void SetControlId(QWidget *control, int id);
int ControlId(const QWidget *control); // -1 when none was given

// The direct child of parent with that id; nullptr when none.
QWidget *FindControl(const QWidget *parent, int id);

// Puts text on a control as plain text (never as markup), whatever kind it is.
void SetControlText(QWidget *control, const QString &text);

// A tooltip that shows text exactly as given, even text that looks like markup.
QString PlainToolTip(const QString &text);

// Base of the windows: keeps the id -> control map so a language switch can
// relabel any window without knowing its classes.
class ControlIdMap
{
public:
    virtual ~ControlIdMap() = default;

    // Gives control its id and remembers it; a second control with the same id replaces the first.
    void bindControl(int id, QWidget *control);
    QWidget *control(int id) const;
    template <class T> T *controlAs(int id) const { return qobject_cast<T *>(control(id)); }

    // The bound controls in binding order; destroyed ones are left out.
    std::vector<std::pair<int, QWidget *>> boundControls() const;

private:
    std::vector<std::pair<int, QPointer<QWidget>>> m_controls;
};

} // namespace slate
