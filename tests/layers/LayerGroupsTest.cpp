// The layer groups: their frames (0x0112, 0x0113), fade times, names, and
// what a fade does to the members' transparency.
#include "device/protocol/CommandIds.h"
#include "layers/LayerGroups.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace slate;

namespace {

// Builds expected params: every byte 0x55, then the given bytes, then zeros up to index total.
// With five given bytes and 26 zeros, indices 5 to 30 are zero.
CommandFrame::Params Bytes(std::initializer_list<std::uint8_t> first, std::size_t zeros, std::size_t total = 31)
{
    CommandFrame::Params p;
    p.fill(0x55);
    std::size_t i = 0;
    for (std::uint8_t b : first)
        p[i++] = b;
    for (std::size_t z = 0; z < zeros && i < total; ++z)
        p[i++] = 0;
    return p;
}

// One recorded call of the command sender.
struct Sent {
    std::uint16_t id;
    CommandFrame::Params params;
};

} // namespace

TEST(LayerGroupFrames, MembershipGoesInTwoFrames)
{
    LayerChecks checks;
    // Layers 0 and 9 set bit 0 of byte 0 and bit 1 of byte 1: eight layers per byte, lowest bit
    // first.
    checks[0] = checks[9] = true;
    const LayerGroupMask mask = MaskFromChecks(checks);
    EXPECT_EQ(mask[0], 0x01);
    EXPECT_EQ(mask[1], 0x02);
    // Frame 0 carries the group, offset 0, count 0x1C (28) and mask bytes 0 to 27 from index 3.
    // Frame 1 carries offset 0x1C, count 0x1A (26) and mask bytes 28 to 53.
    const auto frames = LayerGroupMaskParams(1, mask);
    // 01 00 1C 01 02, 26 bytes 00, 55; then 01 1C 1A, 28 bytes 00, 55.
    EXPECT_EQ(frames[0], Bytes({0x01, 0x00, 0x1C, 0x01, 0x02}, 26));
    EXPECT_EQ(frames[1], Bytes({0x01, 0x1C, 0x1A}, 28));

    // Bytes 26 and 27 travel in both frames (outside the second's count).
    LayerGroupMask all{};
    for (int j = 0; j < kLayerGroupMaskBytes; ++j)
        all[std::size_t(j)] = std::uint8_t(j);
    const auto numbered = LayerGroupMaskParams(7, all);
    EXPECT_EQ(numbered[0][28], 25);
    EXPECT_EQ(numbered[0][29], 26);
    EXPECT_EQ(numbered[0][30], 27);
    EXPECT_EQ(numbered[1][3], 28);
    EXPECT_EQ(numbered[1][28], 53);
    EXPECT_EQ(numbered[1][29], 26);
    EXPECT_EQ(numbered[1][30], 27);
}

TEST(LayerGroupFrames, FadeFrames)
{
    struct Case {
        int group;
        bool in;
        QString time;
        std::uint8_t sent;
    };
    // Each case gives the group, the direction, the typed time and the byte sent. "300" becomes
    // 44, that is 300 mod 256, and an empty time becomes 0.
    const Case cases[] = {
        {2, false, "5", 5}, {0, true, "1", 1}, {7, true, "300", 44}, {3, false, "", 0}, {4, true, "255", 255},
    };
    for (const Case &c : cases) {
        CommandFrame::Params expected;
        expected.fill(0x55);
        expected[0] = std::uint8_t(c.group);
        expected[1] = c.in ? 1 : 0;
        expected[2] = c.sent;
        // Expected frame: byte 0 is the group, byte 1 is 1 for a fade in, byte 2 is the time, and
        // every other byte is 0x55.
        EXPECT_EQ(LayerGroupFadeParams(c.group, c.in, FadeTimeOf(c.time)), expected) << c.time.toStdString();
    }
}

TEST(LayerGroupFrames, TimesAndNames)
{
    // Only digits count as a fade time, leading zeros included; the empty text is accepted, but a
    // letter, a minus or a space is not.
    EXPECT_TRUE(IsFadeTimeText(""));
    EXPECT_TRUE(IsFadeTimeText("0123"));
    EXPECT_FALSE(IsFadeTimeText("1a"));
    EXPECT_FALSE(IsFadeTimeText("-1"));
    EXPECT_FALSE(IsFadeTimeText(" 1"));
    // Line breaks are removed without any replacement, and default names take a letter from the
    // index: 0 gives A and 7 gives H.
    EXPECT_EQ(GroupNameWithoutBreaks("Front\r\nWall\n"), "FrontWall");
    EXPECT_EQ(DefaultGroupName(0), "Group A");
    EXPECT_EQ(DefaultGroupName(7), "Group H");
}

TEST(LayerGroupSet, AFadeSendsOnceAndSetsTheMembersTransparency)
{
    LayerGroupMasks masks{};
    LayerGroupSet groups(masks);
    std::vector<Sent> sent;
    std::map<int, int> transparency;
    groups.SetCommandSender([&](std::uint16_t id, const CommandFrame::Params &p) { sent.push_back({id, p}); });
    groups.SetTransparencySetter([&](int layer, int t) { transparency[layer] = t; });

    // Without members a fade button does nothing.
    EXPECT_FALSE(groups.Fade(2, false));
    EXPECT_TRUE(sent.empty());
    // fadeState is indexed two per group: 2g for the fade in and 2g + 1 for the fade out, so group
    // 2 uses 4 and 5.
    EXPECT_EQ(groups.fadeState(5), 0);

    LayerChecks checks;
    checks[3] = checks[431] = true;
    // Storing members sends both mask frames and writes masks[2]. Layer 3 is bit 3 of byte 0
    // (0x08), and layer 431 = 53 * 8 + 7 is bit 7 of byte 53 (0x80).
    groups.StoreMembers(2, checks);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, CMD_SET_LAYER_GROUP);
    EXPECT_EQ(sent[1].id, CMD_SET_LAYER_GROUP);
    EXPECT_EQ(masks[2][0], 0x08);
    EXPECT_EQ(masks[2][53], 0x80);

    EXPECT_TRUE(groups.SetTimeText(2, "5"));
    EXPECT_TRUE(groups.Fade(2, false));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].id, CMD_LAYER_GROUP_FADE);
    // Zero zeros: only group, direction and time are set, and every other byte is 0x55.
    EXPECT_EQ(sent[2].params, Bytes({0x02, 0x00, 0x05}, 0));
    EXPECT_EQ(groups.fadeState(4), 0); // fade in of C: off
    EXPECT_EQ(groups.fadeState(5), 1); // fade out of C: on
    // A fade out sets every member's transparency to 255; layers outside the mask get no call.
    EXPECT_EQ(transparency, (std::map<int, int>{{3, 255}, {431, 255}}));

    groups.Fade(2, true);
    EXPECT_EQ(groups.fadeState(4), 1);
    EXPECT_EQ(groups.fadeState(5), 0);
    // The fade in reverses both fade states and sets each member back to 0.
    EXPECT_EQ(transparency, (std::map<int, int>{{3, 0}, {431, 0}}));

    // Unticking everyone sends an empty mask; the fades then send nothing.
    groups.StoreMembers(2, LayerChecks{});
    EXPECT_FALSE(IsGroupNonEmpty(masks[2]));
    const std::size_t before = sent.size();
    // With an empty mask, Fade returns false and nothing more is sent.
    EXPECT_FALSE(groups.Fade(2, true));
    EXPECT_EQ(sent.size(), before);
}

TEST(LayerGroupSet, TypedTimesNamesAndLoadedOnes)
{
    LayerGroupMasks masks{};
    LayerGroupSet groups(masks);
    // The default time is "1". Rejected text returns false and leaves "0", while the empty text is
    // accepted.
    EXPECT_EQ(groups.timeText(0), "1");
    EXPECT_FALSE(groups.SetTimeText(0, "1a"));
    EXPECT_EQ(groups.timeText(0), "0");
    EXPECT_TRUE(groups.SetTimeText(0, ""));

    groups.SetName(1, "Stage\nLeft");
    EXPECT_EQ(groups.name(1), "StageLeft");
    groups.SetName(2, "");
    // An empty typed name stays empty, unlike an empty loaded name below.
    EXPECT_EQ(groups.name(2), "");

    std::array<QString, kLayerGroupCount> names;
    std::array<QString, kLayerGroupCount> times;
    names[1] = "Loaded";
    times[0] = "9";
    // Loading takes non-empty names as given but keeps the current name where the loaded one is
    // empty, and an empty loaded time reads 0.
    groups.SetLayerGroups(names, times);
    EXPECT_EQ(groups.name(0), "Group A"); // an empty loaded name keeps the group's
    EXPECT_EQ(groups.name(1), "Loaded");
    EXPECT_EQ(groups.timeText(0), "9");
    EXPECT_EQ(groups.timeText(1), "0"); // an empty loaded time reads 0
}
