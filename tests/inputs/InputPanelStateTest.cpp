// What the processor's reports leave for the input panels before they are
// built: the matrix replies' text, the sources' names and list, and a
// sources panel built late from that state showing what one built at start
// shows.
#include "controls/CButtonST.h"
#include "device/tables/PortName.h"
#include "inputs/CShowSignalDlg.h"
#include "inputs/InputListState.h"
#include "inputs/SourcePanelState.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

constexpr PortId kStateHdmi = 0x1800, kStateFourArea = 0x6001, kStateDvi = 0x1002;

InputTable UnreportedTable(std::initializer_list<PortId> ports)
{
    InputTable table;
    table.AllocInputTable(int(ports.size()));
    return table;
}

std::vector<_PORT_INFO> PortRecordsOf(std::initializer_list<PortId> ports)
{
    std::vector<_PORT_INFO> records;
    std::uint32_t i = 0;
    for (PortId id : ports)
        records.push_back({id, i++, std::uint32_t(ports.size()), {}});
    return records;
}

QString MatrixLines(int first, int last)
{
    QString text;
    for (int i = first; i <= last; ++i)
        text += QStringLiteral("L%1\n").arg(i);
    return text;
}

TEST(InputListState, MatrixRepliesKeepPlainTextAndTheLastLines)
{
    struct Case {
        const char *what;
        std::vector<QString> replies;
        QString kept;
    };
    const QString many = MatrixLines(0, 399);
    const Case cases[] = {
        {"line breaks stay, other control characters go",
         {QStringLiteral("IN3\x1b[2J\x07\t OUT4\r\n"), QStringLiteral("OK\u2028\n")},
         QStringLiteral("IN3[2J OUT4\nOK\n")},
        {"a reply without a break continues the line", {QStringLiteral("IN"), QStringLiteral("3\n")}, QStringLiteral("IN3\n")},
        {"only the last lines, the open one counting", {many}, MatrixLines(101, 399)},
        {"fewer lines than kept stay whole", {MatrixLines(0, 298)}, MatrixLines(0, 298)},
        {"nothing", {QString()}, QString()},
    };
    for (const Case &c : cases) {
        InputListState state;
        for (const QString &reply : c.replies)
            state.AppendMatrixText(reply);
        EXPECT_EQ(state.MatrixText(), c.kept) << c.what;
        EXPECT_LE(state.MatrixText().count(u'\n'), InputListState::kMatrixTextLines) << c.what;
    }
}

TEST(SourcePanelState, TheReportsNameTheInputsAndListThemWithoutAPanel)
{
    InputTable inputs = UnreportedTable({kStateHdmi, kStateFourArea, kStateDvi});
    SourcePanelState state;
    const std::vector<_PORT_INFO> records = PortRecordsOf({kStateHdmi, kStateFourArea, kStateDvi});
    for (const _PORT_INFO &record : records) {
        EXPECT_FALSE(state.Listed());
        inputs.SetInputPortInfo(record);
        ASSERT_TRUE(state.OnPortRecord(record, inputs));
    }
    EXPECT_TRUE(state.Listed());
    for (const _INPUT_INFO &input : inputs.entries())
        EXPECT_EQ(input.port->name, GetInputPortName(input.port->id, inputs).trimmed());

    // The 4K connector switched: the default name follows, the list stays.
    _INPUT_INFO &fourArea = *inputs.at(1);
    fourArea.PORTSRC = 1;
    fourArea.port->name = QStringLiteral("2-HDMI4K");
    EXPECT_TRUE(state.OnPortRecord(*fourArea.port, inputs, true));
    EXPECT_EQ(fourArea.port->name, QStringLiteral("2-DP 4K"));

    state.Clear();
    EXPECT_FALSE(state.Listed());
    // A record for an input the table lacks goes no further.
    EXPECT_FALSE(state.OnPortRecord({0x1003, 7, 8, {}}, inputs));
    EXPECT_FALSE(state.Listed());
}

// The panel built after the reports shows the tiles, names and matrix
// button of one that was there all along.
TEST(SourcePanelState, APanelBuiltLateShowsWhatOneBuiltAtStartShows)
{
    InputTable early = UnreportedTable({kStateHdmi, kStateFourArea, kStateDvi});
    InputTable late = UnreportedTable({kStateHdmi, kStateFourArea, kStateDvi});
    SourcePanelState lateState;
    CShowSignalDlg atStart(early);
    for (const _PORT_INFO &record : PortRecordsOf({kStateHdmi, kStateFourArea, kStateDvi})) {
        early.SetInputPortInfo(record);
        atStart.RebuildSourceTiles(record);
        late.SetInputPortInfo(record);
        lateState.OnPortRecord(record, late);
    }
    atStart.EnableMatrixInput(true);
    lateState.SetMatrixInputAvailable(true);

    CShowSignalDlg built(late, lateState);
    ASSERT_GT(built.TileCount(), 0);
    EXPECT_TRUE(built.Tiles() == atStart.Tiles());
    for (int t = 0; t < built.TileCount(); ++t)
        EXPECT_EQ(built.TileRects(t).hit.toQRect(), atStart.TileRects(t).hit.toQRect()) << t;
    EXPECT_EQ(built.PageCount(), atStart.PageCount());
    for (std::size_t i = 0; i < late.entries().size(); ++i)
        EXPECT_EQ(late.at(int(i))->port->name, early.at(int(i))->port->name) << i;
    EXPECT_EQ(built.Names().size(), atStart.Names().size());
    EXPECT_TRUE(built.PageButton(0)->isEnabled());

    // Cleared before it is built: no tiles until the next list.
    lateState.Clear();
    lateState.SetMatrixInputAvailable(false);
    CShowSignalDlg cleared(late, lateState);
    EXPECT_EQ(cleared.TileCount(), 0);
    EXPECT_FALSE(cleared.PageButton(0)->isEnabled());
}

} // namespace
