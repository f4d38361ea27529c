// The labels of canvas items: a layer's number, source and area ending, a
// screen's name and output.
#include "workarea/CanvasLabels.h"

#include "device/tables/InputTable.h"
#include "device/tables/PortName.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// One input of each kind the endings depend on: a four-area source, and a
// two-half source with a wide signal and one with a plain 4K signal.
InputTable Inputs()
{
    InputTable table;
    table.AllocInputTable(3);
    const PortId ports[] = {MakePortId(0, 0, PortType::FourK), MakePortId(1, 0, PortType::DpHalves),
                            MakePortId(2, 0, PortType::DpHalves)};
    const int widths[] = {0, 5120, 3840};
    for (std::uint32_t i = 0; i < 3; ++i) {
        table.SetInputPortInfo(_PORT_INFO{ports[i], i, 3, QString()});
        if (widths[i]) {
            _SIGNAL_INFO signal;
            signal.id = ports[i];
            signal.SIGNALHACTIVE = widths[i];
            signal.SIGNALVACTIVE = 2160;
            table.at(int(i))->SetInputSignalInfo(signal);
        }
    }
    return table;
}

TEST(CanvasLabels, LayerLabelsNameTheLayerItsSourceAndItsArea)
{
    const InputTable empty;
    const InputTable inputs = Inputs();
    const PortId fourK = MakePortId(0, 0, PortType::FourK);
    const PortId wide = MakePortId(1, 0, PortType::DpHalves);
    const PortId plain = MakePortId(2, 0, PortType::DpHalves);
    const struct {
        const char *name;
        int id;
        PortId source;
        int area;
        bool ending;
        const InputTable &table;
        QString label;
    } cases[] = {
        {"no inputs", 0, fourK, 2, true, empty, "Layer-1 : Src.:N/A B"},
        {"no inputs, two halves", 0, wide, 1, true, empty, "Layer-1 : Src.:N/A"},
        {"four-area source, area B", 431, fourK, 2, true, inputs, "Layer-432 : Src.:" + GetInputPortName(fourK, inputs) + " B"},
        {"four-area source, area D", 9, fourK, 4, true, inputs, "Layer-10 : Src.:" + GetInputPortName(fourK, inputs) + " D"},
        {"four-area source, whole picture", 9, fourK, 0, true, inputs, "Layer-10 : Src.:" + GetInputPortName(fourK, inputs)},
        {"four-area source, no ending asked", 9, fourK, 3, false, inputs, "Layer-10 : Src.:" + GetInputPortName(fourK, inputs)},
        {"wide halves, left", 1, wide, 0, true, inputs, "Layer-2 : Src.:" + GetInputPortName(wide, inputs) + " L"},
        {"wide halves, right", 1, wide, 1, true, inputs, "Layer-2 : Src.:" + GetInputPortName(wide, inputs) + " R"},
        {"wide halves, no half", 1, wide, 2, true, inputs, "Layer-2 : Src.:" + GetInputPortName(wide, inputs)},
        {"plain 4K halves", 1, plain, 1, true, inputs, "Layer-2 : Src.:" + GetInputPortName(plain, inputs)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        _LAYER_INFO layer;
        layer.id = c.id;
        layer.source = c.source;
        layer.area4k = std::uint8_t(c.area);
        EXPECT_EQ(LayerCellLabel(layer, c.ending, c.table), c.label);
    }
}

// An item made again keeps its label when the key is the same: two records
// of one key must have one label, whatever else differs, in the tables the
// label may read (the four-area source's kind, the two-half source's signal).
TEST(CanvasLabels, RecordsOfOneLabelKeyHaveOneLabel)
{
    const InputTable empty;
    const InputTable inputs = Inputs();
    InputTable changed = Inputs();
    changed.at(0)->PORTSRC = 1; // the four-area source is DP now
    _SIGNAL_INFO narrow;
    narrow.id = MakePortId(1, 0, PortType::DpHalves);
    narrow.SIGNALHACTIVE = 1920;
    narrow.SIGNALVACTIVE = 1080;
    changed.at(1)->SetInputSignalInfo(narrow); // the wide halves are no longer wide
    const InputTable *tables[] = {&empty, &inputs, &changed};
    const PortId sources[] = {MakePortId(0, 0, PortType::FourK), MakePortId(1, 0, PortType::DpHalves),
                              MakePortId(2, 0, PortType::DpHalves), MakePortId(3, 1, PortType::Hdmi),
                              MakePortId(3, 2, PortType::Dp)};
    struct Made {
        std::uint64_t key;
        QString label;
    };
    std::vector<Made> made;
    for (const InputTable *table : tables)
        for (int id : {0, 1, 431})
            for (PortId source : sources)
                for (int area : {0, 1, 2})
                    for (bool ending : {false, true}) {
                        _LAYER_INFO layer;
                        layer.id = id;
                        layer.source = source;
                        layer.area4k = std::uint8_t(area);
                        layer.HS = 100 * area; // not part of the label
                        made.push_back(
                            {LayerCellLabelKey(layer, ending, *table), LayerCellLabel(layer, ending, *table)});
                    }
    int keyed = 0;
    for (const Made &a : made) {
        if (a.key == 0)
            continue;
        ++keyed;
        for (const Made &b : made) {
            if (a.key == b.key) {
                EXPECT_EQ(a.label, b.label);
            }
        }
    }
    EXPECT_GT(keyed, int(made.size()) / 2); // most labels have a key
}

TEST(CanvasLabels, AScreenLabelIsItsNameAndOutput)
{
    _SCREEN_INFO screen;
    screen.name = QStringLiteral("Screen-3");
    screen.outputPort = MakePortId(4, 1, 0);
    EXPECT_EQ(ScreenCellLabel(screen, true), QStringLiteral("Screen-3:5-DVI B(A2)"));
    EXPECT_EQ(ScreenCellLabel(screen, false), QStringLiteral("Screen-3:N/A"));
}

// A label is joined on the stack: an item that already reads it keeps its
// string, any other takes the text, whatever script the name is in.
TEST(CanvasLabels, AnItemThatReadsItsLabelKeepsItsString)
{
    _SCREEN_INFO screen;
    screen.name = QStringLiteral("屏幕-1");
    screen.outputPort = MakePortId(0, 0, 0);
    CellLabelText text;
    ScreenCellLabel(text, screen, true);
    EXPECT_EQ(text.view(), QStringLiteral("屏幕-1:1-DVI A(A1)"));

    QString same = ScreenCellLabel(screen, true);
    const QChar *kept = same.constData();
    text.AssignTo(same);
    EXPECT_EQ(same.constData(), kept);

    QString other = QStringLiteral("Screen-2:1-DVI A(A1)");
    text.AssignTo(other);
    EXPECT_EQ(other, QStringLiteral("屏幕-1:1-DVI A(A1)"));
}

// The joined text outgrows its stack room with a long name: every character
// is kept across the move, at the room's edge and far beyond it.
TEST(CanvasLabels, ALabelLongerThanItsRoomIsWhole)
{
    for (const int length : {0, 1, 83, 84, 85, 95, 96, 97, 191, 192, 500, 4000}) {
        _SCREEN_INFO screen;
        screen.name.reserve(length);
        for (int i = 0; i < length; ++i)
            screen.name.append(QChar(char16_t(i % 2 ? u'a' + i % 26 : u'屏' + i % 7)));
        screen.outputPort = MakePortId(0, 0, 0);
        CellLabelText text;
        ScreenCellLabel(text, screen, true);
        EXPECT_EQ(text.view(), screen.name + QStringLiteral(":1-DVI A(A1)")) << length;
        QString label;
        text.AssignTo(label);
        EXPECT_EQ(label, screen.name + QStringLiteral(":1-DVI A(A1)")) << length;
    }
}

} // namespace
