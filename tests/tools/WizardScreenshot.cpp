// Draws the new-project wizard in a program folder of its own and writes one
// picture of the page asked for (the screen page as for an LCD wall of 12):
//   slate-wizard-screenshot <out.png> [English|Chinese|Russian] [1|2]
#include "device/files/LanguageFile.h"
#include "platform/ProgramFolder.h"
#include "projects/CGuideDlg.h"
#include "shell/COrrin_SlateApp.h"
#include "SaveWhenDrawn.h"

#include "controls/CMyEdit.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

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
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::German));
    InitLanguage(language);

    CGuideDlg wizard(nullptr, 72);
    wizard.ProjectPage()->ChooseType(true);
    if (screenPage) {
        wizard.OnNext();
        wizard.ScreenPage()->ScreenEdit()->setText(QStringLiteral("12"));
        wizard.ScreenPage()->CheckScreenCount();
        wizard.Wizard().Choose(2);
    }
    wizard.show();

    const int result = tools::SaveWhenDrawn(app, wizard, out);
    platform::setProgramFolder({});
    return result;
}
