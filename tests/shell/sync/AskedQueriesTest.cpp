#include "shell/sync/AskedQueries.h"

#include "device/protocol/CommandIds.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

using namespace slate;

namespace {

CommandFrame Query(std::uint16_t id, std::uint8_t p0, std::uint8_t p1, std::uint8_t p2 = 0x55)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = p0;
    p[1] = p1;
    p[2] = p2;
    return CommandFrame::build(id, p);
}

// A query names its port as the answer will: the timing group's [index,
// card] and the list's [PortId] ask for the same 4K timing; a port id's
// bit 15 is no part of it.
TEST(SettingQuestions, AQueryNamesItsPortAsItsAnswerDoes)
{
    EXPECT_EQ(SettingQuestionOf(Query(CMD_EDID_TIMING, 0x07, 0x60, 0xFF)), InputTimingQuestion(7));
    EXPECT_EQ(SettingQuestionOf(Query(CMD_EDID_TIMING, 0x07, 0x00, 0xFF)), InputTimingQuestion(7));
    EXPECT_EQ(SettingQuestionOf(Query(CMD_EDID_TIMING, 0x07, 0x60, 0xFE)), std::nullopt); // sets it
    EXPECT_EQ(SettingQuestionOf(Query(CMD_GET_INPUT_SIGNAL, 0x02, 0x90)), InputSignalQuestion(0x1002));
    EXPECT_NE(SettingQuestionOf(Query(CMD_GET_INPUT_SIGNAL, 0x02, 0x90)), InputSignalQuestion(0x1003));
    EXPECT_EQ(SettingQuestionOf(Query(CMD_GET_MPIP_WINDOW, 0x83, 0x10)), MultiPreviewQuestion(0x1083));
    EXPECT_EQ(SettingQuestionOf(Query(0x0100, 0x02, 0x10)), std::nullopt);
}

CommandFrame Set(std::uint16_t id, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    for (const auto &[at, value] : bytes)
        p[at] = value;
    return CommandFrame::build(id, p);
}

// A change names its setting and port as a query of that setting does, and
// the parts of the answer it makes out of date: a live crop its own area, the
// connector every area, a layout or a window of it every window.
TEST(SettingQuestions, AChangeNamesItsSettingAndTheAnswersPartsItChanges)
{
    struct Row {
        const char *name;
        CommandFrame frame;
        std::optional<SettingChange> change;
    };
    const std::uint16_t areas = 0xF;
    const std::uint16_t windows = 0x1FF;
    const Row rows[] = {
        {"levels", Set(CMD_SET_INPUT_PICTURE, {{0, 0x02}, {1, 0x90}, {2, 0}}),
         SettingChange{InputSignalQuestion(0x1002), 1}},
        {"levels reset", Set(CMD_SET_INPUT_PICTURE, {{0, 0x02}, {1, 0x10}, {2, 2}}),
         SettingChange{InputSignalQuestion(0x1002), 1}},
        {"connector", Set(CMD_SET_4K_SOURCE, {{0, 0x07}, {1, 1}}), SettingChange{InputTimingQuestion(7), areas}},
        {"area 2", Set(CMD_SET_LIVE_CROP, {{0, 0x07}, {1, 2}}), SettingChange{InputTimingQuestion(7), 0x2}},
        {"area 0", Set(CMD_SET_LIVE_CROP, {{0, 0x07}, {1, 0}}), SettingChange{InputTimingQuestion(7), areas}},
        {"layout", Set(CMD_SET_MPIP_LAYOUT, {{18, 0x83}, {19, 0x10}}),
         SettingChange{MultiPreviewQuestion(0x1083), windows}},
        {"window", Set(CMD_SET_MPIP_WINDOW, {{0, 0x83}, {1, 0x10}, {2, 4}}),
         SettingChange{MultiPreviewQuestion(0x1083), windows}},
        {"timing sent", Set(CMD_EDID_TIMING, {{0, 0x07}, {1, 0x60}, {2, 0xFE}}), std::nullopt},
        {"a query", Set(CMD_GET_INPUT_SIGNAL, {{0, 0x02}, {1, 0x10}}), std::nullopt},
        {"a layer", Set(CMD_SET_LAYER_WINDOW, {{0, 0x02}, {1, 0x10}}), std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(SettingChangeOf(row.frame), row.change) << row.name;
}

// A change of a setting that leaves after a query of it gives that query
// up, for the parts it changes: the answer holds what the processor held
// before. Another port's query, another setting's, and one asked after the
// change wait on.
TEST(AskedQueries, AChangeLeavingAfterAQueryGivesUpThePartsItChanges)
{
    struct Row {
        const char *name;
        SettingQuestion asked;
        SettingChange change;
        std::vector<int> stillAwaited; // the parts
    };
    const SettingQuestion signal = InputSignalQuestion(0x1002);
    const SettingQuestion timing = InputTimingQuestion(7);
    const SettingQuestion windows = MultiPreviewQuestion(0x1083);
    const Row rows[] = {
        {"signal", signal, {signal, 1}, {}},
        {"signal of another input", signal, {InputSignalQuestion(0x1003), 1}, {0}},
        {"timing, area 2", timing, {timing, 0x2}, {0, 2, 3}},
        {"timing, connector", timing, {timing, 0xF}, {}},
        {"timing of another input", timing, {InputTimingQuestion(6), 0xF}, {0, 1, 2, 3}},
        {"windows", windows, {windows, 0x1FF}, {}},
        {"another output's windows", windows, {MultiPreviewQuestion(0x1084), 0x1FF},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"another setting of the port", InputSignalQuestion(7), {timing, 0xF}, {0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AskedQueries asked;
        asked.Left(row.asked);
        asked.Changed(row.change);
        std::vector<int> awaited;
        for (int part = 0; part < AnswerParts(row.asked.kind); ++part)
            if (asked.Answers(row.asked, part))
                awaited.push_back(part);
        EXPECT_EQ(awaited, row.stillAwaited);
        EXPECT_EQ(asked.Outstanding(), 0u);
    }

    // Asked again after the change: that query's answer is awaited.
    AskedQueries asked;
    asked.Left(signal);
    asked.Changed({signal, 1});
    asked.Left(signal);
    EXPECT_TRUE(asked.Answers(signal, 0));
    EXPECT_FALSE(asked.Answers(signal, 0));
}

// A report answers a query of its setting for its port that has left and
// is still outstanding, each part of its answer once; another port's, a
// repeat, or one the link gave up is nobody's answer.
TEST(AskedQueries, AReportAnswersAnOutstandingQueryOfItsSettingAndPortOnce)
{
    AskedQueries asked;
    const SettingQuestion signal = InputSignalQuestion(0x1002);
    EXPECT_FALSE(asked.Answers(signal, 0)); // not yet left
    asked.Left(signal);
    EXPECT_FALSE(asked.Answers(InputSignalQuestion(0x1003), 0));
    EXPECT_FALSE(asked.Answers(InputTimingQuestion(2), 0));
    EXPECT_TRUE(asked.Answers(signal, 0));
    EXPECT_FALSE(asked.Answers(signal, 0));

    // A layout's nine windows, each once; a 4K timing's four areas.
    const SettingQuestion windows = MultiPreviewQuestion(0x1003);
    const SettingQuestion timing = InputTimingQuestion(7);
    asked.Left(windows);
    asked.Left(timing);
    for (int window = 0; window < 9; ++window)
        EXPECT_TRUE(asked.Answers(windows, window)) << window;
    EXPECT_FALSE(asked.Answers(windows, 4));
    EXPECT_FALSE(asked.Answers(timing, 4));
    for (int area = 0; area < 4; ++area)
        EXPECT_TRUE(asked.Answers(timing, area)) << area;
    EXPECT_EQ(asked.Outstanding(), 0u);

    // Asked twice: answered twice.
    asked.Left(signal);
    asked.Left(signal);
    EXPECT_TRUE(asked.Answers(signal, 0));
    EXPECT_TRUE(asked.Answers(signal, 0));
    EXPECT_FALSE(asked.Answers(signal, 0));

    // Given up by the link: every one that left.
    asked.Left(signal);
    asked.Left(windows);
    asked.GivenUp();
    EXPECT_FALSE(asked.Answers(signal, 0));
    EXPECT_FALSE(asked.Answers(windows, 0));
}

// A query whose answer was lost is given up once nothing was heard from the
// processor for as long as the protocol keeps a frame: a report after that is
// nobody's answer. Reports that keep coming (a long answer on a slow line,
// ahead of its own) keep it waiting.
TEST(AskedQueries, AQueryWaitsAsLongAsTheLinkKeepsAFrameWithNothingHeard)
{
    std::int64_t now = 1000;
    AskedQueries asked;
    asked.SetTiming({[&now] { return now; }, [] { return std::int64_t(12000); }});
    const SettingQuestion signal = InputSignalQuestion(0x1002);

    asked.Left(signal);
    now += 12000;
    EXPECT_TRUE(asked.Answers(signal, 0));

    asked.Left(signal);
    now += 12001;
    EXPECT_FALSE(asked.Answers(signal, 0));
    EXPECT_EQ(asked.Outstanding(), 0u);

    // Heard every 11 s for a minute: still waiting.
    asked.Left(signal);
    for (int report = 0; report < 6; ++report) {
        now += 11000;
        asked.Heard();
    }
    EXPECT_TRUE(asked.Answers(signal, 0));

    // A report that answers another query counts as heard.
    const SettingQuestion other = InputSignalQuestion(0x1003);
    asked.Left(signal);
    asked.Left(other);
    now += 11000;
    EXPECT_TRUE(asked.Answers(other, 0));
    now += 11000;
    EXPECT_TRUE(asked.Answers(signal, 0));
}

} // namespace
