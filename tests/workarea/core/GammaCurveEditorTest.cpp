// The gamma-curve editor's points, values and sends, without its window.
#include "device/protocol/CommandIds.h"
#include "workarea/GammaCurveEditor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// The fixture checks that every send uses CMD_SET_GAMMA_CURVE and records its params. The screen
// getter returns null once hasScreen is cleared. The editor works on table 2, which the tests
// expect in slot 1 of both the screen and the edge block. Its two points start at (64,64) and
// (192,192).
struct GammaEditorFixture : ::testing::Test {
    _SCREEN_INFO screen = NewScreenInfo(1, MakePortId(3, 1, 0));
    bool hasScreen = true;
    GammaCurveEditor::TablePoints block{};
    GammaCurveEditor editor;
    std::vector<CommandFrame::Params> sent;

    void SetUp() override
    {
        editor.SetCommandSender([this](std::uint16_t id, const CommandFrame::Params &p) {
            EXPECT_EQ(id, CMD_SET_GAMMA_CURVE);
            sent.push_back(p);
        });
        editor.SetScreen([this]() -> _SCREEN_INFO * { return hasScreen ? &screen : nullptr; });
        editor.SetEdgeTables(&block);
        editor.SetTable(2);
        editor.SetControlPoints({64, 64}, {192, 192});
    }
    // The press must land on the handle. A failing ASSERT here only leaves the helper, so the
    // calling test goes on and fails on its later checks.
    void Drag(int point, QPoint to)
    {
        ASSERT_TRUE(editor.Press(editor.Point(point)));
        editor.Move(to);
        editor.Release(to);
    }
};

TEST_F(GammaEditorFixture, DraggingToTheCornersGivesTheEndsOfTheRange)
{
    // A drag past the plot clamps to the plot corner, giving value (0,0). That value reaches the
    // screen table and params 4 and 5 of the send.
    Drag(0, {-50, 400}); // beyond the bottom-left corner
    EXPECT_EQ(editor.Point(0), QPoint(GammaCurveEditor::kPlotLeft, GammaCurveEditor::kPlotBottom));
    EXPECT_EQ(screen.userTables[1].x1, 0);
    EXPECT_EQ(screen.userTables[1].y1, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][4], 0);
    EXPECT_EQ(sent[0][5], 0);
    EXPECT_EQ(sent[0][20], 3);
    EXPECT_EQ(sent[0][21], 1);

    // Dragging far up and right clamps the second point to (255,255), carried in params 6 and 7.
    // The edge block must mirror the screen's table exactly.
    Drag(1, {1000, -1000});
    EXPECT_EQ(screen.userTables[1].x2, 255);
    EXPECT_EQ(screen.userTables[1].y2, 255);
    EXPECT_EQ(block[1], screen.userTables[1]);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1][6], 255);
    EXPECT_EQ(sent[1][7], 255);
}

TEST_F(GammaEditorFixture, ValuesAndPointsMapOntoEachOther)
{
    // The round trip must keep x exactly, while y may drift by one.
    for (int v : {0, 1, 64, 128, 200, 254, 255}) {
        const QPoint p = GammaCurveEditor::ValueToPoint({v, v});
        EXPECT_EQ(editor.PointToValue(p).x(), v) << v;
        EXPECT_NEAR(editor.PointToValue(p).y(), v, 1) << v;
    }
}

TEST_F(GammaEditorFixture, TypedValuesAreClampedAndNotSent)
{
    struct Case {
        const char *text;
        int x, y;
    };
    // Values outside 0..255 are clamped, a full-width comma counts as a separator, and spaces are
    // trimmed. A missing comma gives (0,0), and an unreadable half gives 0.
    const Case cases[] = {
        {"300,-5", 255, 0},
        {"12\uFF0C34", 12, 34}, // full-width comma
        {"7", 0, 0},            // no comma at all
        {"abc,9", 0, 9},
        {" 40 , 50 ", 40, 50},
    };
    for (const Case &c : cases) {
        // Double-clicking point 0's label returns 0, the point that the following ApplyEditValue
        // sets.
        ASSERT_EQ(editor.DoubleClick(editor.Label(0).center()), 0);
        editor.ApplyEditValue(QString::fromUtf8(c.text));
        EXPECT_EQ(block[1].x1, c.x) << c.text;
        EXPECT_EQ(block[1].y1, c.y) << c.text;
        EXPECT_EQ(screen.userTables[1].x1, c.x) << c.text;
        EXPECT_EQ(editor.Point(0), GammaCurveEditor::ValueToPoint({c.x, c.y})) << c.text;
    }
    // Typed values change the block, the screen and the point, but send nothing.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(editor.EditText(0), QStringLiteral("40,50"));
}

TEST_F(GammaEditorFixture, DoubleClicksPlaceThePointsInTurn)
{
    // Double-clicks alternate between the points, so the third one moves point 0 again. Each click
    // sends, and NextPoint is left at 1.
    const QPoint spots[] = {{60, 150}, {200, 40}, {100, 100}};
    for (const QPoint &at : spots)
        EXPECT_EQ(editor.DoubleClick(at), std::nullopt);
    EXPECT_EQ(editor.Point(0), spots[2]);
    EXPECT_EQ(editor.Point(1), spots[1]);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(editor.NextPoint(), 1);
}

TEST_F(GammaEditorFixture, WithoutAScreenOnlyTheEdgeBlockChanges)
{
    // With no screen, drags and double-clicks still change the edge block and the labels, but send
    // nothing. The screen's table stays at its default.
    hasScreen = false;
    Drag(0, {30, 30});
    editor.DoubleClick({10, 210});
    editor.DoubleClick({265, 10});
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(block[1], (UserTablePoints{0, 0, 255, 255}));
    EXPECT_EQ(screen.userTables[1], UserTablePoints{});
    EXPECT_EQ(editor.LabelTexts(1), std::vector<QString>{QStringLiteral("(255,255)")});
}

TEST_F(GammaEditorFixture, WithoutAnEdgeBlockTheScreenStillChanges)
{
    // A null edge block is allowed; the screen is still updated and the send still happens.
    editor.SetEdgeTables(nullptr);
    Drag(1, {265, 10});
    EXPECT_EQ(screen.userTables[1].x2, 255);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(GammaEditorFixture, PressOutsideTheHandlesDragsNothing)
{
    // A press that hits no handle makes the following Move and Release report false.
    EXPECT_FALSE(editor.Press({300, 220}));
    EXPECT_FALSE(editor.Move({20, 20}));
    EXPECT_FALSE(editor.Release({20, 20}));
    EXPECT_TRUE(sent.empty());
    // Where the handles overlap the second point wins.
    editor.SetControlPoints({100, 100}, {101, 101});
    // Point 0's own position picks index 1, because the overlapping second handle wins.
    ASSERT_TRUE(editor.Press(editor.Point(0)));
    EXPECT_EQ(editor.DragIndex(), 1);
}

} // namespace
