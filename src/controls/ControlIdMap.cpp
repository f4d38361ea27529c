/*
 * Ties integer ids to widgets in two ways. Each widget carries its id as a dynamic property, which
 * ControlId and FindControl read back. ControlIdMap also keeps guarded pointers in binding order.
 * SetControlText and PlainToolTip put text on controls so that it shows literally.
 */
#include "controls/ControlIdMap.h"

#include "controls/CSxGroupBox.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>

namespace slate {

namespace {
constexpr char kIdProperty[] = "slateControlId";
}

void SetControlId(QWidget *control, int id)
{
    if (control)
        control->setProperty(kIdProperty, id);
}

int ControlId(const QWidget *control)
{
    if (!control)
        return -1;
    bool ok = false;
    // A widget never given an id has no such property, so the conversion fails and -1 comes back.
    const int id = control->property(kIdProperty).toInt(&ok);
    return ok ? id : -1;
}

QWidget *FindControl(const QWidget *parent, int id)
{
    if (!parent)
        return nullptr;
    // Only direct children are searched and the first match wins; asking for -1 finds the first
    // child that has no id.
    const auto children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void SetControlText(QWidget *control, const QString &text)
{
    if (!control)
        return;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->setText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
        box->setTitle(text);
    } else if (auto *frame = qobject_cast<CSxGroupBox *>(control)) {
        frame->setText(text); // repaints its title band, not what the box holds
    } else if (control->metaObject()->indexOfProperty("text") >= 0) {
        // A control of our own paints its text itself: the same text repaints nothing.
        if (control->property("text").toString() != text) {
            control->setProperty("text", text);
            control->update();
        }
    } else {
        control->setWindowTitle(text);
    }
}

QString PlainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Wrapping makes the tip read as rich text, while escaping turns any markup in text into
    // visible characters. Empty text stays empty rather than becoming a bare tag pair.
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

void ControlIdMap::bindControl(int id, QWidget *control)
{
    // The property is set even when replacing; the control that was replaced keeps its own id
    // property.
    SetControlId(control, id);
    for (auto &entry : m_controls) {
        if (entry.first == id) {
            entry.second = control;
            return;
        }
    }
    m_controls.emplace_back(id, control);
}

QWidget *ControlIdMap::control(int id) const
{
    for (const auto &entry : m_controls)
        if (entry.first == id)
            return entry.second.data();
    return nullptr;
}

std::vector<std::pair<int, QWidget *>> ControlIdMap::boundControls() const
{
    std::vector<std::pair<int, QWidget *>> out;
    for (const auto &entry : m_controls)
        if (entry.second)
            out.emplace_back(entry.first, entry.second.data());
    return out;
}

} // namespace slate
