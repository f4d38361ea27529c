// Draws the program's caption settings panel, opened from the main menu and
// placed by the program, over a few caption outputs, in text mode
// (lower channel, two outputs on, a translucent ground) or picture mode (a
// picture chosen), or the file dialog of Browse over it, and writes one picture:
//   slate-caption-screenshot <out.png> [English|Chinese|Russian] [text|picture|file]
#include "ProgramShot.h"

#include "device/tables/OutputTable.h"
#include "overlays/MSubTitleDlg.h"
#include "overlays/MainWindowOverlays.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>

using namespace slate;

// Reads up to three arguments: the output path, a language that defaults to English, and a mode.
// The result is 2 without a path, 1 when the program is not shown, and otherwise whatever saving
// the picture returns.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-caption-screenshot <out.png> [English|Chinese|Russian] [text|picture|file]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    // Both flags need an exact match on the third argument, so "text", any unknown word or no
    // third argument all fall through to the text branch.
    const bool picture = argc > 3 && QByteArray(argv[3]) == "picture";
    const bool file = argc > 3 && QByteArray(argv[3]) == "file";
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;
    // The temporary folder lives until main returns, so the picture written into it and the folder
    // shown by the file dialog still exist when the shot is taken.
    QTemporaryDir folder;

    const std::uint16_t types[] = {0x2000, 0x2000, 0x3000, 0x0800, 0x3000};
    OutputTable &outputs = program.Services().outputs();
    const int count = int(std::size(types));
    // The table is sized to all five outputs first; each port then fills its own row, at index i
    // of a total of count.
    outputs.AllocOutputTable(count);
    for (int i = 0; i < count; ++i) {
        _PORT_INFO port;
        port.id = MakePortId(i, 1, types[i]);
        port.index = std::uint32_t(i);
        port.total = std::uint32_t(count);
        outputs.SetOutputPortInfo(port);
        // Screens are numbered from 1. The third output's screen is 1280×720 and every other one
        // is 1920×1080.
        _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), port.id);
        screen.windowWidth = i == 2 ? 1280 : 1920;
        screen.windowHeight = i == 2 ? 720 : 1080;
        outputs.UpdateOutputScreenInfo(screen);
    }

    program.RunMenu(MainMenu::kCaptionSetting);
    MSubTitleDlg &panel = *program.Overlays().CaptionPanel();
    CaptionPanelModel &model = panel.Model();
    // The file branch returns before any setting is changed, so the dialog is drawn over the panel
    // as the menu opened it.
    if (file) {
        if (!tools::ProgramShot::WorkIn(folder.path(), {QStringLiteral("strip.bmp"), QStringLiteral("notes.txt")}))
            return 1;
        // The preparation step does nothing; Browse is reached through the panel's control, cast
        // to a button and clicked.
        return tools::ProgramShot::SaveModalWhenPlaced<QFileDialog>(
            out, [&] { static_cast<QAbstractButton *>(panel.control(MSubTitleDlg::kBrowse))->click(); },
            [](QWidget &) {});
    }
    if (picture) {
        // A sunset-coloured strip as the chosen picture.
        QImage strip(640, 48, QImage::Format_RGB888);
        QPainter p(&strip);
        QLinearGradient g(0, 0, 640, 0);
        g.setColorAt(0, QColor(240, 120, 30));
        g.setColorAt(1, QColor(60, 30, 140));
        p.fillRect(strip.rect(), g);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        p.drawText(strip.rect(), Qt::AlignCenter, QStringLiteral("Orrin Slate"));
        p.end();
        const QString path = folder.filePath(QStringLiteral("strip.bmp"));
        strip.save(path, "BMP");
        // The first row is double-clicked before the picture is chosen, so the chosen picture
        // belongs to an output that is already on.
        model.OnRowDoubleClick(0);
        model.OnPictureChosen(path);
    } else {
        // Text mode sets channel 1 and turns on rows 0 and 2, then sets the ground alpha, colour
        // and speed, and writes the caption straight into the panel's text editor.
        model.OnChannel(1);
        model.OnRowDoubleClick(0);
        model.OnRowDoubleClick(2);
        model.OnBackgroundAlpha(1);
        model.OnForegroundColour(0x00FFFF); // yellow
        model.OnSpeed(5);
        panel.TextEdit()->setPlainText(QStringLiteral("Welcome to the show"));
    }

    return tools::ProgramShot::SaveWhenPlaced(panel, out);
}
