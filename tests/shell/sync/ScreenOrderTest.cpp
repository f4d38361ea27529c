#include "shell/sync/ScreenOrder.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

// The processor's screen order pieced together from answers that each lost
// some reports: every answer keeps its order, the output list settles what
// no answer does, and answers at odds still give every screen one place.
TEST(ScreenOrderTest, AnswersThatLostReportsGiveTheProcessorsOrder)
{
    struct Case {
        const char *name;
        std::vector<std::vector<PortId>> answers;
        std::vector<PortId> named; // by their settings only
        std::vector<PortId> ordered;
    };
    // The output list: 1, 2, 3, 4, 5, 6.
    const std::vector<PortId> outputs{1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {"one whole answer, not in output order", {{3, 1, 2}}, {}, {3, 1, 2}},
        {"the first lost, then the last", {{2, 3}, {1, 2}}, {}, {1, 2, 3}},
        {"a later answer places one between", {{5, 1}, {5, 6, 1}}, {}, {5, 6, 1}},
        {"nothing sets two apart: the output list does", {{4}, {2}}, {}, {2, 4}},
        {"one answer repeated within a round", {{1, 2, 3, 1, 2, 3}}, {}, {1, 2, 3}},
        {"answers at odds", {{1, 2}, {2, 1}}, {}, {1, 2}},
        {"named, never reported", {{1, 3}}, {2}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenOrder order;
        for (const auto &answer : c.answers) {
            order.StartAnswer();
            for (PortId port : answer)
                order.Note(port);
        }
        for (PortId port : c.named)
            EXPECT_TRUE(order.NoteNamed(port));
        EXPECT_FALSE(order.NoteNamed(c.ordered.front())); // known already
        EXPECT_EQ(order.Ordered(outputs), c.ordered);
    }
}

} // namespace
