// Draws the program's new-project wizard, opened from the main menu and placed
// by the program, and writes one picture of the page asked for (the screen
// page as for an LCD wall of 12):
//   slate-wizard-screenshot <out.png> [English|Chinese|Russian] [1|2]
#include "ProgramShot.h"

#include "controls/CMyEdit.h"
#include "projects/CGuideDlg.h"

#include <QApplication>

#include <cstdio>

using namespace slate;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-wizard-screenshot <out.png> [English|Chinese|Russian] [1|2]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const bool screenPage = argc > 3 && QByteArray(argv[3]) == "2";
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;
    return tools::ProgramShot::SaveModalWhenPlaced(
        out, [&] { program.RunMenu(MainMenu::kNewProject); },
        [screenPage](QWidget &modal) {
            auto *wizard = qobject_cast<CGuideDlg *>(&modal);
            if (!wizard)
                return;
            wizard->ProjectPage()->ChooseType(true);
            if (screenPage) {
                wizard->OnNext();
                wizard->ScreenPage()->ScreenEdit()->setText(QStringLiteral("12"));
                wizard->ScreenPage()->CheckScreenCount();
                wizard->Wizard().Choose(2);
            }
        });
}
