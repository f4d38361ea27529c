#pragma once

#include "controls/ControlIdMap.h"

#include <QDialog>

namespace slate {

// The About box: the program's icon, its version and how to reach its makers.
class CAboutDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 100, kIcon = 33094, kVersion = 33096, kContact = 33095 };
    static const QString kVersionText;

    explicit CAboutDlg(QWidget *owner = nullptr);
};

} // namespace slate
