// Draws the program's background and logo panel, opened from the main menu
// and placed by the program, over a sample of outputs (pictures, a
// single-slot, logo, multi-preview and Ethernet outputs, with states,
// swatches and thumbnails) and writes one picture:
//   slate-background-screenshot <out.png> [English|Chinese|Russian] [selection|setting|file|nothingset|nothingload]
// ("file": the file dialog of a background picture over the setting panel;
// "nothingset": "Set Background" clicked with a picture chosen for a
// background output while a logo output's state was shown last, and the
// message that says why nothing was sent; "nothingload": "Load Background"
// clicked with a logo output's state shown last and no choice marked)
#include "ProgramShot.h"

#include "device/tables/OutputTable.h"
#include "overlays/CBasePhotoDlg.h"
#include "overlays/MainWindowOverlays.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace slate;

namespace {

QByteArray Gradient(int shift)
{
    QByteArray b(10736, '\0');
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 96; ++x) {
            const std::uint16_t v = std::uint16_t(((x / 3 + shift) & 31) << 11 | ((y + shift) & 63) << 5 | ((x + y) / 5 & 31));
            b[2 * (y * 96 + x)] = char(v & 0xFF);
            b[2 * (y * 96 + x) + 1] = char(v >> 8);
        }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-background-screenshot <out.png> [English|Chinese|Russian] "
                             "[selection|setting|file|nothingset|nothingload]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QByteArray mode = argc > 3 ? QByteArray(argv[3]) : QByteArray("selection");
    const bool nothingSet = mode == "nothingset";
    const bool nothingLoad = mode == "nothingload";
    const bool file = mode == "file";
    const bool setting = mode == "setting" || nothingSet || file;
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;

    const std::uint16_t types[] = {0x0800, 0x0800, 0x0000, 0x2000, 0x2800, 0x3800, 0x1000, 0x1800, 0x0800, 0x4000};
    OutputTable &outputs = program.Services().outputs();
    const int count = int(std::size(types));
    outputs.AllocOutputTable(count);
    for (int i = 0; i < count; ++i) {
        _PORT_INFO port;
        port.id = MakePortId(i % 2, i / 2, types[i]);
        port.index = std::uint32_t(i);
        port.total = std::uint32_t(count);
        outputs.SetOutputPortInfo(port);
        if (types[i] == 0x1000 || types[i] == 0x1800)
            continue;
        _LOGO_INFO logo;
        logo.port = port.id;
        logo.choice = i % 5 == 4 ? 4 : i % 4;
        logo.red = std::uint8_t(40 * i);
        logo.green = std::uint8_t(200 - 15 * i);
        logo.blue = std::uint8_t(90 + 10 * i);
        logo.slotMask = std::uint8_t(i == 3 ? 0b010 : i == 5 ? 0b101 : 0);
        outputs.SetOutputLogoInfo(logo);
    }

    CBasePhotoDlg &panel = *program.Overlays().BackgroundPanel();
    BackgroundPanelModel &model = panel.Model();
    _PORT_INFO last;
    last.index = std::uint32_t(count - 1);
    last.total = std::uint32_t(count);
    model.UpdateOutputPages(last);
    // Thumbnails the processor reported for the first output's slots and the single-slot output.
    for (int slot = 0; slot < 3; ++slot) {
        SlotDataPart part;
        part.portIndex = 0;
        part.card = 0;
        part.slot = std::uint8_t(slot);
        part.count = 8;
        const QByteArray picture = Gradient(slot * 9);
        for (int n = 0; n < 8; ++n) {
            part.part = std::uint8_t(n);
            part.data = picture.mid(n * 1342, 1342);
            model.OnThumbnailPart(part);
        }
        part.portIndex = 0;
        part.card = 1;
        if (slot == 0)
            for (int n = 0; n < 8; ++n) {
                part.part = std::uint8_t(n);
                part.data = picture.mid(n * 1342, 1342);
                model.OnThumbnailPart(part);
            }
    }
    for (int i = 0; i < count; ++i)
        if (outputs.at(i)->logo)
            model.ApplyLogoState(*outputs.at(i)->logo);
    program.RunMenu(setting ? MainMenu::kBackgroundSetting : MainMenu::kBackgroundSelection);
    QTemporaryDir pictures;
    if (file) {
        // The first output's first picture, in a folder of pictures.
        if (!tools::ProgramShot::WorkIn(pictures.path(), {QStringLiteral("Foyer.bmp"), QStringLiteral("Stage.bmp"),
                                                          QStringLiteral("notes.txt")}))
            return 1;
        return tools::ProgramShot::SaveModalWhenPlaced<QFileDialog>(
            out, [&] { panel.RowButton(0, 0)->click(); }, [](QWidget &) {});
    }
    if (nothingSet) {
        // The last output, a logo output, was shown last; a picture is chosen
        // for the first output's "2".
        const QString picture = pictures.filePath(QStringLiteral("Foyer.bmp"));
        QImage image(64, 36, QImage::Format_RGB888);
        image.fill(QColor(40, 90, 160));
        if (!image.save(picture, "BMP"))
            return 1;
        model.Hooks().pickFile = [picture] { return std::optional<QString>(picture); };
        model.PickSlotFile(0, 1);
    }
    if (nothingSet || nothingLoad) {
        model.Hooks().isConnected = [] { return true; }; // as with a processor on the link
        // The panel itself is modal: the picture is of the message box shown over it.
        int result = 1;
        bool done = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            result = tools::ProgramShot::SaveWhenPlaced(*box, out);
            box->close();
            done = true;
        });
        poll.start();
        if (nothingSet)
            model.OnSetBackground();
        else
            model.OnLoadBackground();
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            std::fprintf(stderr, "no message was shown\n");
        return result;
    }
    if (setting)
        model.OnCheckMark(5, 1);
    return tools::ProgramShot::SaveWhenPlaced(panel, out);
}
