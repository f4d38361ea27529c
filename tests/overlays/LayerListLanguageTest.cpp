// The layer list's on/off and border cells in the operator's language: a
// switch relabels them in place, with the list open or closed.
#include "WholeProgramFixture.h"

#include "controls/CListCtrlCl.h"
#include "layers/CLayerDlg.h"
#include "layers/LayerRowTexts.h"
#include "support/OperatorClicks.h"

#include <QItemSelectionModel>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

namespace slate::test {
namespace {

struct LayerListLanguage : WholeProgramFixture {
    static constexpr PortId kDvi = MakePortId(0, 0, PortType::Dvi);
    static constexpr int kClosedRow = 300;

    void SetUp() override
    {
        WholeProgramFixture::SetUp();
        sim::ProcessorState state;
        state.inputs.push_back({kDvi, sim::SimSignal{}});
        state.outputs.push_back({MakePortId(0, 0, 0x0000), sim::SimScreen{}, std::nullopt});
        state.layers[0].on = 1;
        state.layers[0].source = kDvi;
        StartOn(state);
        window->show();
    }

    CLayerDlg *OpenList()
    {
        auto *panel = qobject_cast<CLayerDlg *>(Host().Panel(kPanelLayerList));
        if (!panel || !ClickAsOperator(Bar().Button(kPanelLayerList)) || !panel->isVisible())
            return nullptr;
        return panel;
    }
};

struct StateWords {
    const char *language;
    const char *on;
    const char *off;
};
const StateWords kWords[] = {{"Chinese", "开", "关"}, {"Russian", "Вкл", "Выкл"}, {"English", "On", "Off"}};

TEST_F(LayerListLanguage, StateCellsAreRelabelledWhereTheyStand)
{
    CLayerDlg *panel = OpenList();
    ASSERT_NE(panel, nullptr);
    CListCtrlCl &list = panel->list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetItemText(0, kLayerColOnOff) == QLatin1String("On"); }, 10000));
    panel->SelectLayerRow(kClosedRow);
    // The state columns in sight, so a cell left unpainted would show.
    list.scrollTo(list.model()->index(kClosedRow, kLayerColBorder));
    const int scroll = list.verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);
    const QString source = list.GetItemText(0, kLayerColSource);
    for (const StateWords &w : kWords) {
        SCOPED_TRACE(w.language);
        window->OnLanguage(QString::fromLatin1(w.language));
        EXPECT_EQ(list.GetItemText(0, kLayerColOnOff), QString::fromUtf8(w.on));
        EXPECT_EQ(list.GetItemText(kClosedRow, kLayerColOnOff), QString::fromUtf8(w.off));
        EXPECT_EQ(list.GetItemText(kClosedRow, kLayerColBorder), QString::fromUtf8(w.off));
        EXPECT_EQ(list.GetItemText(0, kLayerColSource), source);
        EXPECT_EQ(list.rowCount(), kLayerCount);
        EXPECT_EQ(list.currentRow(), kClosedRow);
        EXPECT_TRUE(list.selectionModel()->isRowSelected(kClosedRow, {}));
        EXPECT_EQ(list.verticalScrollBar()->value(), scroll);
        // The relabelled cells are repainted: what the panel shows is what a full
        // repaint shows once the list has handled what the switch queued (a
        // widened column repaints one pass later).
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        const auto shown = [panel] { return panel->windowHandle()->screen()->grabWindow(panel->winId()).toImage(); };
        const QImage relabelled = shown();
        list.viewport()->repaint();
        EXPECT_TRUE(relabelled == shown());
    }
}

// A cell written after a switch (a layer switched on in Russian) holds its
// state: it shows the word of each later language, and a border cell that
// shows no word keeps its emptiness.
TEST_F(LayerListLanguage, ACellWrittenAfterASwitchFollowsLaterSwitches)
{
    CLayerDlg *panel = OpenList();
    ASSERT_NE(panel, nullptr);
    CListCtrlCl &list = panel->list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetItemText(0, kLayerColOnOff) == QLatin1String("On"); }, 10000));
    window->OnLanguage(QStringLiteral("Russian"));
    panel->OnListDblClk(0, kLayerColOnOff);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetItemText(0, kLayerColOnOff) == QStringLiteral("Выкл"); }, 10000));
    panel->OnListDblClk(0, kLayerColOnOff);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetItemText(0, kLayerColOnOff) == QStringLiteral("Вкл"); }, 10000));
    const QString border = list.GetItemText(0, kLayerColBorder);
    for (const StateWords &w : kWords) {
        SCOPED_TRACE(w.language);
        window->OnLanguage(QString::fromLatin1(w.language));
        EXPECT_EQ(list.GetItemText(0, kLayerColOnOff), QString::fromUtf8(w.on));
        EXPECT_EQ(list.item(0, kLayerColOnOff)->data(Qt::EditRole).toString(), QString::fromUtf8(w.on));
        EXPECT_EQ(list.GetItemText(kClosedRow, kLayerColOnOff), QString::fromUtf8(w.off));
        if (border.isEmpty())
            EXPECT_EQ(list.GetItemText(0, kLayerColBorder), QString());
        else
            EXPECT_EQ(list.GetItemText(0, kLayerColBorder), QString::fromUtf8(w.off));
    }
}

// Closed during the switch, the list shows the new words when opened again.
TEST_F(LayerListLanguage, AListClosedDuringTheSwitchShowsTheNewWords)
{
    CLayerDlg *panel = OpenList();
    ASSERT_NE(panel, nullptr);
    CListCtrlCl &list = panel->list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetItemText(0, kLayerColOnOff) == QLatin1String("On"); }, 10000));
    ASSERT_TRUE(ClickAsOperator(Bar().Button(kPanelLayerList)));
    ASSERT_FALSE(panel->isVisible());
    window->OnLanguage(QStringLiteral("Russian"));
    ASSERT_EQ(OpenList(), panel);
    EXPECT_EQ(list.GetItemText(0, kLayerColOnOff), QStringLiteral("Вкл"));
    EXPECT_EQ(list.GetItemText(1, kLayerColOnOff), QStringLiteral("Выкл"));
    EXPECT_EQ(list.GetItemText(1, kLayerColBorder), QStringLiteral("Выкл"));
}

} // namespace
} // namespace slate::test
