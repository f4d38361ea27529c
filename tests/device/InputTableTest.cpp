/*
 * Tests InputTable, an array of input entries sized by AllocInputTable and filled by
 * SetInputPortInfo at each port's index. The first allocation fixes the size until FreeInputTable.
 * Reports at an index outside the array are dropped. Lookups by port id, by card and port number,
 * or for the first entry with a port return the first match, or null or -1 when nothing matches.
 */
#include "device/tables/InputTable.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

_PORT_INFO Port(PortId id, std::uint32_t index, std::uint32_t total)
{
    _PORT_INFO port;
    port.id = id;
    port.index = index;
    port.total = total;
    return port;
}

TEST(InputTable, SizedOnceByTheFirstReport)
{
    InputTable table;
    table.SetInputPortInfo(Port(0x1800, 0, 3)); // before any size
    EXPECT_EQ(table.count(), 0u);

    table.AllocInputTable(3);
    // This second allocation is ignored while the table is sized; a new size takes effect only
    // after FreeInputTable.
    table.AllocInputTable(5);
    EXPECT_EQ(table.count(), 3u);
    table.SetInputPortInfo(Port(0x1803, 3, 3)); // index not below count
    EXPECT_FALSE(table.at(2)->port);

    table.SetInputPortInfo(Port(0x1802, 2, 3));
    ASSERT_TRUE(table.at(2)->port);
    EXPECT_EQ(table.at(2)->port->id, 0x1802);

    table.FreeInputTable();
    EXPECT_EQ(table.count(), 0u);
    table.AllocInputTable(5);
    EXPECT_EQ(table.count(), 5u);
}

TEST(InputTable, LookupsFindTheFirstMatch)
{
    InputTable table;
    EXPECT_EQ(table.FindInputIndex(0x1800), -1);
    EXPECT_EQ(table.FindInputByPortId(0x1800), nullptr);

    table.AllocInputTable(4);
    table.SetInputPortInfo(Port(0x1801, 1, 4));
    table.SetInputPortInfo(Port(0x1801, 2, 4));
    EXPECT_EQ(table.FindInputIndex(0x1801), 1);
    // The id lookup leaves out bit 15, so 0x9801 finds the entry stored as 0x1801.
    EXPECT_EQ(table.FindInputIndex(0x9801), 1); // bit 15 ignored
    EXPECT_EQ(table.FindInputIndex(0x1802), -1);
    EXPECT_EQ(table.FirstInputWithPort(), table.at(1));
}

TEST(InputTable, FindByPortIndexAndCard)
{
    InputTable table;
    table.AllocInputTable(3);
    table.SetInputPortInfo(Port(MakePortId(2, 1, PortType::DpHalves), 0, 3));
    table.SetInputPortInfo(Port(MakePortId(3, 0, PortType::FourK), 1, 3));
    table.SetInputPortInfo(Port(MakePortId(4, 2, PortType::Hdmi), 2, 3));

    // For the DpHalves port, 9 keeps its low three bits and finds port 1 on card 2; on the Hdmi
    // card 4, the number 10 finds nothing.
    EXPECT_EQ(table.FindInputByPort(2, 9), table.at(0)); // 9 & 7 = 1
    EXPECT_EQ(table.FindInputByPort(2, 2), nullptr);
    EXPECT_EQ(table.FindInputByPort(3, 4), table.at(1)); // any quarter
    EXPECT_EQ(table.FindInputByPort(4, 2), table.at(2));
    EXPECT_EQ(table.FindInputByPort(4, 10), nullptr);
}

TEST(InputTable, FreshEntryDefaults)
{
    const _INPUT_INFO entry;
    for (const auto &area : entry.areas) {
        EXPECT_EQ(area.W_Hs, 0);
        EXPECT_EQ(area.W_Vs, 0);
        EXPECT_EQ(area.W_Hactive, 1920);
        EXPECT_EQ(area.W_Vactive, 1080);
        EXPECT_EQ(area.W_Stand_Hact, 3840);
        EXPECT_EQ(area.W_Stand_Vact, 2160);
    }
    EXPECT_FALSE(entry.port);
    EXPECT_FALSE(entry.signal);
}

TEST(InputTable, NameAt)
{
    InputTable table;
    table.AllocInputTable(2);
    table.SetInputPortInfo(Port(MakePortId(2, 1, PortType::Hdmi), 0, 2));
    // An entry with a port gets a name built from its port id; an entry without a port, an index
    // past the end, and a negative index all give "N/A".
    EXPECT_EQ(table.GetInputNameAt(0), "3-HDMI B");
    EXPECT_EQ(table.GetInputNameAt(1), "N/A");
    EXPECT_EQ(table.GetInputNameAt(2), "N/A");
    EXPECT_EQ(table.GetInputNameAt(-1), "N/A");
}

} // namespace
