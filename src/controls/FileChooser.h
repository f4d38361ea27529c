#pragma once

#include <QString>

class QWidget;

namespace slate {

// What a file dialog of the program asks for.
struct FileChoice {
    QString filter; // the type's name and its pattern: "Schedule File(*.smfx)"
    QString suffix; // given to a name typed without one
    QString folder; // where the dialog opens; empty: where the toolkit chooses
    bool save = false;
};

// Runs the program's file dialog: the file chosen (one that exists, unless
// saving; saving over one is asked first), empty when cancelled.
QString ChooseFile(QWidget *owner, const FileChoice &choice);

} // namespace slate
