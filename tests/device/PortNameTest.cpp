/*
 * Tests for port ids and their names. Port ids carry the port index in the low bits, the card from
 * bit 7 and the type above that, while bit 15 plays no part in identity. Input names may depend on
 * the input table, output names only on the id.
 */
#include "device/tables/InputTable.h"
#include "device/tables/PortName.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

// 0x1882 is index 2, card 1 (0x80) and the HDMI type (0x1800). 0x1802 and 0x9802 differ only in
// bit 15, so they are the same port, and 0x7FFF counts as no port just as 0xFFFF does.
TEST(PortId, IdentityIgnoresBitFifteen)
{
    EXPECT_TRUE(SamePort(0x1802, 0x9802));
    EXPECT_FALSE(SamePort(0x1802, 0x1882)); // other card
    EXPECT_FALSE(SamePort(0x1802, 0x2002)); // other type
    EXPECT_TRUE(IsNoPort(0xFFFF));
    EXPECT_TRUE(IsNoPort(0x7FFF));
    EXPECT_FALSE(IsNoPort(0x7FFE));
    EXPECT_EQ(MakePortId(2, 1, PortType::Hdmi), 0x1882);
}

// A table whose first entry is the whole picture of a DP-sourced 4K input.
InputTable TableWithDp4k()
{
    InputTable table;
    table.AllocInputTable(1);
    _PORT_INFO port;
    port.id = MakePortId(0, 0, PortType::FourK);
    port.total = 1;
    table.SetInputPortInfo(port);
    // Source kind 1 makes this 4K input named as DP rather than HDMI, as the dp4k case expects.
    table.at(0)->PORTSRC = 1;
    return table;
}

// The number is the port index plus one, so the no-port id 0xFFFF, whose index field is 127, reads
// "128". The letter comes from the card and depends on the type, as the cases pin, and some cards
// give none.
TEST(PortName, InputNames)
{
    const InputTable empty;
    const InputTable dp4k = TableWithDp4k();
    struct Case {
        PortId id;
        const InputTable &table;
        QString name;
    } cases[] = {
        {MakePortId(2, 1, PortType::Hdmi), empty, "3-HDMI B"},
        {MakePortId(0, 2, PortType::FourK), empty, "1-HDMI4K B"},
        {MakePortId(0, 2, PortType::FourK), dp4k, "1-DP 4K B"},
        {MakePortId(0, 0, PortType::FourK), empty, "1-HDMI4K "},
        {MakePortId(0, 5, PortType::FourK), empty, "1-HDMI4K F"},
        {MakePortId(0, 1, PortType::Dp), empty, "1-DP A-R"},
        {MakePortId(0, 3, PortType::Dp), empty, "1-DP B-R"},
        {MakePortId(0, 4, PortType::Dp), empty, "1-DP E"},
        {MakePortId(0, 9, PortType::Hdmi), empty, "1-HDMI "},
        {MakePortId(4, 0, PortType::DpHalves), empty, "5-DP A"},
        {MakePortId(0, 0, PortType::Ethernet), empty, "1-Eth A"},
        {0xFFFF, empty, "128-N/A "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetInputPortName(c.id, c.table), c.name) << std::hex << c.id;
}

// Outputs add a slot text in brackets for some cards, and ethernet outputs have none. A DP type id
// is named as DVI, and type 0x4800 has no type text. Only card type 6 of those tried has a name.
TEST(PortName, OutputNames)
{
    struct Case {
        PortId id;
        QString name;
    } cases[] = {
        {MakePortId(0, 0, 0x0000), "1-DVI A(A1)"},
        {MakePortId(1, 3, PortType::OutMultiPreview), "2-MPIP D(B2)"},
        {MakePortId(0, 4, PortType::OutEthernet), "1-ETH E"},
        {MakePortId(0, 1, PortType::OutSdi), "1-SDI B(A2)"},
        {MakePortId(0, 2, PortType::OutHdBaseT), "1-HDBASE C(B1)"},
        {MakePortId(0, 0, PortType::Dp), "1-DVI A(A1)"},
        {MakePortId(0, 0, 0x4800), "1- A(A1)"},
        {MakePortId(0, 8, 0x0000), "1-DVI "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetOutputPortName(c.id), c.name) << std::hex << c.id;

    EXPECT_EQ(GetOutputCardTypeName(5), QString());
    EXPECT_EQ(GetOutputCardTypeName(6), "DVI");
    EXPECT_EQ(GetOutputCardTypeName(9), QString());
    EXPECT_EQ(GetOutputCardTypeName(-1), QString());
}

// Display names leave out the port number. No-port ids and the unknown type 0x7000 read "N/A".
TEST(PortName, DisplayNamesHaveNoSlotTexts)
{
    const InputTable empty;
    EXPECT_EQ(GetInputDisplayName(0xFFFF, empty), "N/A");
    EXPECT_EQ(GetInputDisplayName(0x7FFF, empty), "N/A");
    EXPECT_EQ(GetInputDisplayName(MakePortId(3, 2, PortType::Hdmi), empty), "-HDMI ");
    EXPECT_EQ(GetInputTypeName(MakePortId(0, 0, 0x7000), empty), "N/A");
}

} // namespace
