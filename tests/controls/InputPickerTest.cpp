/*
 * Tests InputPickerEntries and InputPickerCellText, which turn an InputTable of reported ports
 * into picker entries and cell text. Each entry's data is the port id times ten, plus an area
 * number for areas. Also tests CListCtrlCl's in-place picker, which offers those entries in a
 * drop-list column. FillInputs and SetSignal build the table through its setters, port by port.
 * The ListPicker fixture gives each row's current source through SetRowSourceData and puts a spy
 * on listSourceSelected, whose arguments are (data, row).
 */
#include "ControlTestSupport.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "controls/ControlIdMap.h"
#include "controls/InputPickerEntries.h"
#include "device/tables/InputTable.h"
#include "device/tables/PortName.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace slate;
using namespace slate::test;

namespace {

// Three types that give different entry counts below. FourK gives five entries (the whole input
// and areas A to D), DpHalves gives two, and Hdmi gives one.
const PortId kFourK = MakePortId(0, 0, PortType::FourK);
const PortId kHalves = MakePortId(1, 0, PortType::DpHalves);
const PortId kHdmi = MakePortId(2, 1, PortType::Hdmi);

void FillInputs(InputTable &table, std::initializer_list<PortId> ids)
{
    // Freed first, so a refill replaces earlier ports; then sized for exactly these ids.
    table.FreeInputTable();
    table.AllocInputTable(int(ids.size()));
    std::uint32_t n = 0;
    for (const PortId id : ids) {
        _PORT_INFO port;
        port.id = id;
        // index is the position in ids, and the entries follow this order, not the order of the
        // ids.
        port.index = n++;
        port.total = std::uint32_t(ids.size());
        table.SetInputPortInfo(port);
    }
}

void SetSignal(InputTable &table, PortId id, int width, int height)
{
    _SIGNAL_INFO signal;
    signal.id = id;
    signal.SIGNALHACTIVE = width;
    signal.SIGNALVACTIVE = height;
    // The id must already be in the table, put there by FillInputs, because the lookup result is
    // used without a check.
    table.FindInputByPortId(id)->SetInputSignalInfo(signal);
}

std::vector<QString> Texts(const std::vector<InputPickerEntry> &entries)
{
    std::vector<QString> texts;
    for (const auto &e : entries)
        texts.push_back(e.text);
    return texts;
}

TEST(InputPickerEntries, OneEntryPerPictureInTableOrder)
{
    InputTable table;
    // An empty table gives no entries.
    EXPECT_TRUE(InputPickerEntries(table).empty());
    FillInputs(table, {kHdmi, kFourK, kHalves});
    const auto entries = InputPickerEntries(table);
    const QString fourK = GetInputPortName(kFourK, table);
    // Expected data: whole input id*10, areas A to D id*10 + 1 to + 4, and the two halves id*10
    // and id*10 + 1.
    const std::vector<InputPickerEntry> expected = {
        {QStringLiteral("3-HDMI B"), kHdmi * 10u},
        {fourK, kFourK * 10u},
        {fourK + QStringLiteral(" A"), kFourK * 10u + 1},
        {fourK + QStringLiteral(" B"), kFourK * 10u + 2},
        {fourK + QStringLiteral(" C"), kFourK * 10u + 3},
        {fourK + QStringLiteral(" D"), kFourK * 10u + 4},
        {QStringLiteral("2-DP A"), kHalves * 10u}, // no signal yet: both halves carry the plain name
        {QStringLiteral("2-DP A"), kHalves * 10u + 1},
    };
    EXPECT_EQ(entries, expected);
}

TEST(InputPickerEntries, InputsWithoutAReportedPortAreNotOffered)
{
    InputTable table;
    table.AllocInputTable(3);
    // Only slot 1, whose port is set below, produces an entry; the other two slots stay unoffered.
    EXPECT_TRUE(InputPickerEntries(table).empty()); // sized, but no port known yet
    _PORT_INFO port;
    port.id = kHdmi;
    port.index = 1;
    port.total = 3;
    table.SetInputPortInfo(port);
    const auto entries = InputPickerEntries(table);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data, kHdmi * 10u);
}

TEST(InputPickerEntries, TwoAreaInputIsSplitOnlyForWidePictures)
{
    struct Case { int width, height; bool split; };
    // Cases on each side of the split: 2304x1200 stays whole but 2305x1200 splits; 3840x2160 stays
    // whole but 3840x1080 splits; no signal (0x0) stays whole.
    const Case cases[] = {
        {0, 0, false},       {1920, 1080, false}, {2304, 1200, false}, {2305, 1200, true},
        {2560, 1440, true},  {3840, 2160, false}, {3840, 1080, true},  {4096, 2160, true},
    };
    InputTable table;
    FillInputs(table, {kHalves});
    for (const Case &c : cases) {
        SetSignal(table, kHalves, c.width, c.height);
        const std::vector<QString> expected = c.split
            ? std::vector<QString>{QStringLiteral("2-DP A-L"), QStringLiteral("2-DP A-R")}
            : std::vector<QString>{QStringLiteral("2-DP A"), QStringLiteral("2-DP A")};
        EXPECT_EQ(Texts(InputPickerEntries(table)), expected) << c.width << "x" << c.height;
        // The cell shows the half as the picker named it.
        EXPECT_EQ(InputPickerCellText(kHalves * 10u + 1, table), expected[1]) << c.width << "x" << c.height;
    }
}

TEST(InputPickerEntries, CellTextOfAChoice)
{
    InputTable table;
    // Before any port is known, even a plausible choice shows "N/A".
    EXPECT_EQ(InputPickerCellText(kHdmi * 10u, table), QStringLiteral("N/A")); // nothing reported yet
    FillInputs(table, {kHdmi, kFourK, kHalves});
    const QString fourK = GetInputPortName(kFourK, table);
    EXPECT_EQ(InputPickerCellText(kPickerNoSource, table), QStringLiteral("N/A"));
    EXPECT_EQ(InputPickerCellText(kHdmi * 10u, table), QStringLiteral("3-HDMI B"));
    EXPECT_EQ(InputPickerCellText(kFourK * 10u, table), fourK);
    EXPECT_EQ(InputPickerCellText(kFourK * 10u + 3, table), fourK + QStringLiteral(" C"));
    EXPECT_EQ(InputPickerCellText(kFourK * 10u + 4, table), fourK + QStringLiteral(" D"));
}

// A layer-style list: column 1 picks the source, column 2 is edited as text.
struct ListPicker : ::testing::Test
{
    ShownWindow window{500, 260};
    CListCtrlCl *list = new CListCtrlCl(window.get());
    // Every row starts with no source; tests change an entry before opening the picker to set
    // which entry is preselected.
    std::vector<std::uint32_t> rowSources{kPickerNoSource, kPickerNoSource, kPickerNoSource};
    std::unique_ptr<QSignalSpy> chosen;
    InputTable inputs;

    void SetUp() override
    {
        list->SetInputTable(&inputs);
        list->setGeometry(0, 0, 500, 200);
        for (int c = 0; c < 4; ++c)
            list->InsertColumn(c, QStringLiteral("C%1").arg(c), CListCtrlCl::LVCFMT_LEFT, 120);
        list->SetRowHeight(22);
        list->AddDropListColumn(1);
        list->AddEditColumn(2);
        // The callback reads rowSources when the picker opens, so changes made after SetUp take
        // effect; at() throws for a row outside the vector.
        list->SetRowSourceData([this](int row) { return rowSources.at(std::size_t(row)); });
        for (int r = 0; r < 3; ++r) {
            list->InsertItem(r, QString::number(r + 1));
            list->SetItemText(r, 1, QStringLiteral("N/A"));
            list->SetItemText(r, 2, QStringLiteral("name %1").arg(r));
        }
        list->show();
        chosen = std::make_unique<QSignalSpy>(list, &CListCtrlCl::listSourceSelected);
    }

    QRect cellRect(int row, int column) const { return list->visualRect(list->model()->index(row, column)); }
    void doubleClick(int row, int column)
    {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellRect(row, column).center());
    }
    // Reaches the list through InputPicker(), which tests first check is not null after a
    // double-click on column 1.
    CDropList *items() const { return list->InputPicker()->List(); }
    // Opens the picker's list and clicks an entry, as the operator does.
    void choose(int index)
    {
        CDropButton *picker = list->InputPicker();
        QTest::mouseClick(picker, Qt::LeftButton);
        // An ASSERT in a void helper returns from choose only; the test itself goes on.
        ASSERT_TRUE(picker->IsDropped());
        const QRect r = items()->visualItemRect(items()->item(index));
        QTest::mouseClick(items()->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(ListPicker, FourthEntryOfAFourKInputIsItsThirdArea)
{
    FillInputs(inputs, {kHdmi, kFourK});
    // Area B is kFourK*10 + 2. The picker order is HDMI 0, whole 4K 1, A 2, B 3, so GetCurSel is
    // expected to be 3.
    rowSources[1] = kFourK * 10u + 2; // the row shows area B
    doubleClick(1, 1);
    CDropButton *picker = list->InputPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->geometry(), cellRect(1, 1));
    EXPECT_EQ(items()->GetCount(), 6); // "N/A" gave way to the inputs
    EXPECT_EQ(picker->GetCurSel(), 3);
    EXPECT_EQ(picker->text(), GetInputPortName(kFourK, inputs) + QStringLiteral(" B"));

    // Index 4 is area C, data kFourK*10 + 3, reported for row 1.
    choose(4); // the four-area input's fourth entry
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->at(0).at(0).toInt(), int(kFourK) * 10 + 3);
    EXPECT_EQ(chosen->at(0).at(1).toInt(), 1);
    EXPECT_TRUE(list->GetItemText(1, 1).endsWith(QStringLiteral(" C")));
    EXPECT_EQ(list->GetItemText(1, 1), GetInputPortName(kFourK, inputs) + QStringLiteral(" C"));

    // A click in the list puts the picker away and forgets the cell.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cellRect(2, 3).center());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(list->EditRow(), -1);
    EXPECT_EQ(list->EditColumn(), -1);
}

TEST_F(ListPicker, NothingReportedOffersOnlyNotAvailable)
{
    doubleClick(0, 1);
    CDropButton *picker = list->InputPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(ControlId(picker), CListCtrlCl::kPickerControlId);
    EXPECT_EQ(items()->BkColor(), skin::kBackground);
    EXPECT_EQ(items()->SelectionColor(), skin::kSelection);
    // With no ports reported, the only entry is "N/A"; choosing it reports 0xFFFF and sets "N/A"
    // with no area suffix.
    ASSERT_EQ(items()->GetCount(), 1);
    EXPECT_EQ(picker->text(), QStringLiteral("N/A"));
    list->SetItemText(0, 1, QStringLiteral("old"));
    choose(0);
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->at(0).at(0).toInt(), 0xFFFF);
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("N/A")); // no area suffix
}

TEST_F(ListPicker, RefilledOnEachOpenAndKeptWhenTheTableEmpties)
{
    FillInputs(inputs, {kHdmi});
    doubleClick(0, 1);
    ASSERT_EQ(items()->GetCount(), 1);
    EXPECT_EQ(items()->GetItemData(0), kHdmi * 10u);

    FillInputs(inputs, {kHdmi, kHalves});
    // At 2560x1440 the halves split, so the second open offers three entries, the last being "2-DP
    // A-R" with data kHalves*10 + 1.
    SetSignal(inputs, kHalves, 2560, 1440);
    doubleClick(2, 1);
    ASSERT_EQ(items()->GetCount(), 3);
    EXPECT_EQ(items()->item(2)->text(), QStringLiteral("2-DP A-R"));
    choose(2);
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->at(0).at(0).toInt(), int(kHalves) * 10 + 1);
    EXPECT_EQ(chosen->at(0).at(1).toInt(), 2);
    EXPECT_EQ(list->GetItemText(2, 1), QStringLiteral("2-DP A-R"));

    // After the table is emptied, the next open keeps the last three entries instead of falling
    // back to "N/A".
    inputs.FreeInputTable();
    doubleClick(1, 1);
    EXPECT_EQ(items()->GetCount(), 3); // the last inputs stay on offer
}

TEST_F(ListPicker, TextEditAndPickerTakeTurns)
{
    doubleClick(0, 1);
    CDropButton *picker = list->InputPicker();
    ASSERT_TRUE(picker->isVisible());
    // Opening the text edit hides the picker, and opening the picker hides the edit, so only one
    // is shown at a time.
    doubleClick(0, 2);
    EXPECT_FALSE(picker->isVisible());
    ASSERT_NE(list->InPlaceEdit(), nullptr);
    EXPECT_TRUE(list->InPlaceEdit()->isVisible());
    doubleClick(1, 1);
    EXPECT_FALSE(list->InPlaceEdit()->isVisible());
    EXPECT_TRUE(picker->isVisible());
    // A row removed while the picker was open gets no text and no report.
    list->DeleteAllItems();
    // Called directly after all rows are gone: no cell is written and nothing is reported.
    picker->OnListChoice(0);
    EXPECT_EQ(chosen->count(), 0);
}

} // namespace
