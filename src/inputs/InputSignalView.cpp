/*
 * Builds everything the signal panel shows from the editor's shown record and the input table: the
 * name strip, the crop and level edits, which crop controls are enabled or visible, the groups
 * picked by port type, the 4K connector buttons and the matrix fields. It returns nullopt whenever
 * the editor shows no record. The only state it changes is the editor's note name, which loses its
 * "4K" when an area of a type-12 input is shown. The language only chooses the crop group's title.
 */
#include "inputs/InputSignalView.h"

#include "device/tables/PortName.h"
#include "inputs/InputAreaRects.h"
#include "inputs/InputCellTexts.h"
#include "inputs/InputSignalCommands.h"

namespace slate {

namespace {

// Areas 1 to 4 get a letter suffix; area 0 and any other value get an empty string, so a whole
// input's strip keeps its plain name.
QString AreaSuffix(int area)
{
    static const char *const kSuffixes[] = {"-A", "-B", "-C", "-D"};
    return area >= 1 && area <= 4 ? QString::fromLatin1(kSuffixes[area - 1]) : QString();
}

QString CropTitle(const _SIGNAL_INFO &s, const QString &language)
{
    // A record with no horizontal active size counts as having no signal, whatever its vertical
    // size holds.
    const QString what = s.SIGNALHACTIVE > 0 ? SizeText(s.SIGNALHACTIVE, s.SIGNALVACTIVE) : QStringLiteral("No Signal");
    if (language == QLatin1String("English"))
        return QStringLiteral("Image Crop(%1)").arg(what);
    if (language == QLatin1String("Chinese"))
        return QStringLiteral("图像截取(%1)").arg(what);
    // Not left untitled: the title is where the panel shows the signal's size.
    if (language == QLatin1String("Russian"))
        return QStringLiteral("Обрезка изображения(%1)").arg(what);
    // Any language other than the three listed leaves the crop title empty.
    return {};
}

} // namespace

std::optional<SignalPanelView> ViewSignalPanel(InputSignalEditor &editor, const InputTable &inputs,
                                               const QString &language)
{
    const _SIGNAL_INFO *signal = editor.Signal();
    if (!editor.IsShowing() || !signal)
        return std::nullopt;
    const _SIGNAL_INFO &s = *signal;
    const _INPUT_INFO *input = editor.Input();
    const int area = editor.Area();
    const int type = PortTypeNumberOf(editor.ShownPortId());
    SignalPanelView v;

    // Name strip.
    QString name = inputs.empty() ? QStringLiteral("N/A") : GetInputPortName(s.id, inputs);
    QString note = editor.NoteName();
    QString suffix;
    // On a type-12 input shown by area, "4K" is cut from both the name and the note. The cut note
    // is stored back in the editor, so later views and reports start from the stripped text.
    if (type == 12 && area >= 1 && area <= 4) {
        suffix = AreaSuffix(area);
        name = name.remove(QStringLiteral("4K")).trimmed();
        note = note.remove(QStringLiteral("4K")).trimmed();
        editor.SetNoteName(note);
    }
    // A note still holding a connector's default text is replaced by the input's name. The number
    // is the port index plus one, so port index 0 matches "1-HDMI4K" or "1-DP 4K".
    if (type == 12 && input && input->port) {
        const QString number = QString::number(PortIndexOf(input->port->id) + 1);
        if (note == number + QStringLiteral("-HDMI4K") || note == number + QStringLiteral("-DP 4K"))
            note = name;
    }
    v.stripName = name + suffix;
    v.stripNote = QStringLiteral("Note name:     %1").arg(note) + suffix;
    // DP inputs show twice the reported width less 10 pixels: an active width of 960 shows as 1910
    // wide.
    if (type == 5)
        v.stripSize = (s.SIGNALHACTIVE != 0 ? SizeText(2 * s.SIGNALHACTIVE - 10, s.SIGNALVACTIVE)
                                            : QStringLiteral("No Signal")) +
                      suffix;

    // Crop edits: an area's window, else the crop of the record.
    if (editor.ShowsFourKArea() && input) {
        // Areas 1 to 4 pick entries 0 to 3 of the input's area windows.
        const _AREA4K_INFO &a = input->areas[std::size_t(area - 1)];
        v.crop = {a.W_Hs, a.W_Vs, a.W_Hactive, a.W_Vactive};
    } else {
        v.crop = {s.CROPHS, s.CROPVS, s.CROPHACTIVE, s.CROPVACTIVE};
    }
    // Brightness, contrast and the colour levels are converted to the operator's scale; saturation
    // and sharpness are copied as stored.
    v.levels.brightness = LevelToBrightness(s.BRIGHTNESS);
    v.levels.contrast = LevelToBrightness(s.CONTRAST);
    v.levels.saturation = s.SATURATION;
    v.levels.sharpness = s.SHARPNESS;
    v.levels.red = LevelToColour(s.RED);
    v.levels.green = LevelToColour(s.GREEN);
    v.levels.blue = LevelToColour(s.BLUE);

    const bool picture = s.SIGNALHACTIVE > 0;
    v.cropOn = s.CROPONOFF != 0;
    // A whole input's crop edits follow the crop switch. An area has no switch, so its edits
    // follow whether there is a picture.
    v.cropEditsEnabled = v.cropOn;
    v.cropResetEnabled = picture;
    v.cropSwitchEnabled = picture;
    v.cropSwitchVisible = area == 0;
    if (area != 0)
        v.cropEditsEnabled = picture;
    // This overrides the rules above: on a type-13 input, a split class of 1 or any area disables
    // every crop control.
    if (type == 13 && (TwoAreaSplitClass(s.SIGNALHACTIVE, s.SIGNALVACTIVE) == 1 || area != 0))
        v.cropEditsEnabled = v.cropResetEnabled = v.cropSwitchEnabled = false;
    v.colourEnabled = type == 4;

    switch (type) {
    case 1: v.vgaGroup = true; break;
    case 2:
    case 13: v.edidGroup = true; break;
    case 12:
        v.edidGroup = area == 0;
        // The connector belongs to the whole input, never to one area.
        v.fourKButtons = area == 0;
        break;
    case 5: v.dpPanGroup = true; break;
    default: break;
    }
    if (v.fourKButtons && input) {
        // The connector in use is the disabled button: PORTSRC 0 disables HDMI and enables DP, and
        // any other value does the reverse.
        v.fourKHdmiEnabled = input->PORTSRC != 0;
        v.fourKDpEnabled = input->PORTSRC == 0;
    }
    v.cropTitle = CropTitle(s, language);

    v.matrixEnabled = s.MATRIXCONNECT != kMatrixNotConnected;
    // A stored baud value past the list's six items falls back to item 0.
    v.baudIndex = int(s.matrixValue) < kBaudRateCount ? int(s.matrixValue) : 0;
    v.matrixInput = s.MATRIXIPID;
    v.matrixOutput = s.MATRIXOPID;
    return v;
}

} // namespace slate
