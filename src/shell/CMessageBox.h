#pragma once

#include "controls/ControlIdMap.h"

#include <QDialog>

class QLabel;

namespace slate {

// The modeless notice: one centred text over the main window's background,
// above other windows, until the operator closes it (which hides it).
class CMessageBox : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 32845, kText = 32860 };

    explicit CMessageBox(QWidget *owner = nullptr);
    // Replaces the text (plain text) and shows the notice.
    void ShowText(const QString &text);
    QString Text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text;
};

} // namespace slate
