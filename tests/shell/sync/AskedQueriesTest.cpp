#include "shell/sync/AskedQueries.h"

#include "device/protocol/CommandIds.h"

#include <gtest/gtest.h>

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
