// The layer groups' project sections: the order a save writes, a round trip
// through a file, and files that hold what no group can.
#include "device/files/IniDoc.h"
#include "layers/LayerGroupProjectSection.h"
#include "layers/LayerGroups.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectSectionRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace slate;

namespace {

// masks is the storage that groups wraps and the section writes into; path lies in a temporary
// directory that goes away with the fixture.
struct GroupSections : testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("wall.pro"));
    LayerGroupMasks masks{};
    LayerGroupSet groups{masks};

    ProjectLoadReport Load(const QString &file)
    {
        ProjectSectionRegistry registry;
        // Each Load registers a fresh section bound to this fixture's masks and groups, parses the
        // file and lets every reader Apply into the report, so the results land in the fixture's
        // own members.
        registry.Register(std::make_shared<LayerGroupProjectSection>(masks, [this] { return &groups; }));
        auto readers = registry.NewReaders({file});
        ProjectParseResult result = ParseProjectFile(file, readers);
        EXPECT_TRUE(result.opened);
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        return result.report;
    }

    void WriteFile(const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes when it goes out of scope, so the bytes are on disk before Load reopens
        // the path.
        file.write(bytes);
    }
};

TEST_F(GroupSections, MasksComeBeforeNamesAndTimesAlternate)
{
    masks[2][5] = 129;
    groups.SetName(1, "Stage");
    groups.SetTimeText(1, "7");
    IniDoc doc;
    LayerGroupsRecord record;
    record.masks = masks;
    for (int g = 0; g < kLayerGroupCount; ++g) {
        record.names[std::size_t(g)] = groups.name(g);
        record.times[std::size_t(g)] = groups.timeText(g);
    }
    SaveLayerGroupsToProject(&doc, record);
    const QString text = doc.Text();
    // All eight mask sections come before [GROUPSTRING]. Within a mask section the keys run from
    // GroupData-0 upward with CRLF endings. Names and times alternate group by group, and
    // untouched groups show their defaults, "Group A" with time 1.
    EXPECT_LT(text.indexOf("[Group-7]"), text.indexOf("[GROUPSTRING]"));
    EXPECT_TRUE(text.contains("[Group-2]\r\nGroupData-0=0\r\nGroupData-1=0\r\nGroupData-2=0\r\nGroupData-3=0\r\n"
                              "GroupData-4=0\r\nGroupData-5=129\r\n"));
    EXPECT_TRUE(text.contains("[GROUPSTRING]\r\nGROUPSTR-0=Group A\r\nGROUPTIME-0=1\r\nGROUPSTR-1=Stage\r\n"
                              "GROUPTIME-1=7\r\nGROUPSTR-2=Group C\r\n"));
    // A null document is accepted and nothing is written.
    SaveLayerGroupsToProject(nullptr, record); // nothing, no crash
}

TEST_F(GroupSections, AWrittenFileReadsBackTheSame)
{
    // g * 54 + j is truncated to a byte, so for example group 7, byte 53 holds 431 mod 256 = 175.
    for (int g = 0; g < kLayerGroupCount; ++g)
        for (int j = 0; j < kLayerGroupMaskBytes; ++j)
            masks[std::size_t(g)][std::size_t(j)] = std::uint8_t(g * 54 + j);
    groups.SetName(0, "Left");
    groups.SetName(3, "");
    groups.SetTimeText(7, "300");
    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<LayerGroupProjectSection>(masks, [this] { return &groups; }));
    ASSERT_TRUE(WriteProjectFile(path, registry.CaptureSave({path, true})));
    const LayerGroupMasks saved = masks;

    // The memory is changed after the save, so only a read from the file can bring the saved
    // values back.
    masks = {};
    groups.SetName(0, "Other");
    groups.SetName(3, "Kept");
    groups.SetTimeText(7, "1");
    const ProjectLoadReport report = Load(path);
    // A file this section wrote has no line the reader skips.
    EXPECT_EQ(report.SkippedCount(), 0);
    EXPECT_EQ(masks, saved);
    EXPECT_EQ(groups.name(0), "Left");
    EXPECT_EQ(groups.name(3), "Kept"); // an empty name keeps the group's present one
    EXPECT_EQ(groups.timeText(7), "300");
}

TEST_F(GroupSections, WhatNoGroupCanHoldIsSkipped)
{
    masks[0][0] = 0x11;
    groups.SetName(1, "Before");
    // The file holds lines the reader must skip: an index past byte 53, a value of 256, the
    // non-number x, groups 8 and -1, a "Lines" line without '=', GROUPSTR-9, and times "1a" and ""
    // that are not numbers.
    WriteFile("[Group-2]\r\nGroupData-5=129\r\nGroupData-54=1\r\nGroupData-6=256\r\nGroupData-7=x\r\n"
              "[Group-8]\r\nGroupData-0=1\r\n[Group--1]\r\nGroupData-0=1\r\n"
              "[GROUPSTRING]\r\nGROUPSTR-1=Two\r\nLines\r\nGROUPTIME-1=1a\r\nGROUPSTR-9=No\r\nGROUPTIME-2=\r\n");
    const ProjectLoadReport report = Load(path);
    EXPECT_EQ(masks[2][5], 129); // layers 40 and 47 in group C
    EXPECT_EQ(masks[2][6], 0);
    EXPECT_EQ(masks[2][7], 0);
    EXPECT_EQ(masks[0][0], 0x11); // bytes the file does not name stay
    EXPECT_EQ(groups.name(1), "Two");
    // Both the rejected "1a" and the empty time read back as "0".
    EXPECT_EQ(groups.timeText(1), "0");
    EXPECT_EQ(groups.timeText(2), "0");
    // Only a lower bound is checked, since the count for whole skipped sections is not pinned
    // here.
    EXPECT_GE(report.SkippedCount(), 5);
}

// From the third group on a section's keys are known by their places: each
// group reads what the first, read key by key, does.
TEST_F(GroupSections, EveryGroupReadsItsLinesAlike)
{
    // The cases cover plain values; out-of-range, signed, padded and non-numeric values; padded,
    // negative and repeated indices; and unknown, lower-case and '='-less keys.
    const QByteArray cases[] = {
        "GroupData-0=1\r\nGroupData-1=255\r\nGroupData-53=7\r\n",
        QByteArray("GroupData-0=256\r\nGroupData-1=x\r\nGroupData-2=-1\r\nGroupData-3=+7\r\nGroupData-4=007\r\n")
            + "GroupData-5=\r\nGroupData-6=12345\r\nGroupData-7=0255\r\nGroupData-8=0000000003\r\n",
        "GroupData-54=1\r\nGroupData-05=3\r\nGroupData--1=4\r\nGroupData-0=9\r\n",
        "Other=1\r\nGroupData-1=2\r\ngroupdata-2=3\r\nGroupData-3\r\n",
    };
    for (const QByteArray &lines : cases) {
        masks = {};
        // Reading the lines under Group-0 alone gives the mask and skip count that one group
        // should produce.
        WriteFile(QByteArray("[Group-0]\r\n") + lines);
        const ProjectLoadReport first = Load(path);
        const auto firstMask = masks[0];

        masks = {};
        QByteArray file;
        // The same lines under groups 0 to 3 must give each group that mask and four times the
        // skips, so no group's place changes how its lines are read.
        for (int g = 0; g < 4; ++g)
            file += "[Group-" + QByteArray::number(g) + "]\r\n" + lines;
        WriteFile(file);
        const ProjectLoadReport all = Load(path);
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(masks[std::size_t(g)], firstMask) << lines.constData() << " group " << g;
        EXPECT_EQ(all.SkippedCount(), 4 * first.SkippedCount()) << lines.constData();
    }
}

TEST_F(GroupSections, AFileWithoutGroupsLeavesThem)
{
    masks[1][1] = 3;
    groups.SetTimeText(4, "12");
    // A file with only a layer section leaves the masks and the fade times as they were.
    WriteFile("[LAYER-0]\r\nLAYERID=0\r\n");
    Load(path);
    EXPECT_EQ(masks[1][1], 3);
    EXPECT_EQ(groups.timeText(4), "12");
}

} // namespace
