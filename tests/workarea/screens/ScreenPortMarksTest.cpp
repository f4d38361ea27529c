// The properties panel's port list follows the canvas: a pasted or loaded
// screen marks its port used; deleting all screens frees every port and
// closes the layers without a command to the processor. The panel's window is
// built on first use and shows what its logic received before.
#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "workarea/CBOXDialog.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/LazyScreenPanel.h"
#include "workarea/ScreenProjectSections.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace slate;

namespace {

// A canvas and its info host over output ports given in order, three by default. The message asker
// records each text and answers Ok without showing a dialog. The command sender records only
// command ids, so a test can check that nothing reached the processor. Each test builds its own
// Host.
struct Host {
    OutputTable outputs;
    InputTable inputs;
    CPaintDlg *canvas = new CPaintDlg(nullptr, &outputs, &inputs);
    COPInfoDlg host{nullptr, canvas};
    std::vector<std::uint16_t> commands;
    std::vector<QString> asked;

    // Each port gets its index and the total count, and goes into both the output table and the
    // host's port list in the same order. UsedMarks reports its marks in that order.
    explicit Host(std::vector<PortId> ports = {0x0100, 0x0101, 0x0102})
    {
        const auto count = std::uint32_t(ports.size());
        outputs.AllocOutputTable(int(count));
        for (std::uint32_t i = 0; i < count; ++i) {
            const _PORT_INFO port{ports[i], i, count, QString()};
            outputs.SetOutputPortInfo(port);
            host.AddOutputPort(port);
        }
        canvas->SetMessageAsker([this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
            asked.push_back(text);
            return QMessageBox::Ok;
        });
        canvas->SetCommandSender([this](std::uint16_t id, const CommandFrame::Params &) { commands.push_back(id); });
        canvas->SetCursorPointSource([] { return QPoint(10, 10); });
    }

    // Walks the screen panel's port items, skips the kNoPort entry, and returns each item's used
    // flag in list order.
    std::vector<bool> UsedMarks()
    {
        std::vector<bool> marks;
        for (const auto &item : host.ScreenProperties().Model().PortItems())
            if (item.data != kNoPort)
                marks.push_back(item.used);
        return marks;
    }
};

} // namespace

// A screen loaded on 0x0101 marks the middle port. The pasted copy lands on output 0 and is named
// from the number passed, 2. Deleting all screens clears every mark and reselects the first port.
TEST(ScreenPortMarks, PasteAndLoadMarkPortsAndDeleteAllFreesThem)
{
    Host h;
    ProjectScreens loaded;
    loaded.screens.push_back(NewScreenInfo(1, 0x0101));
    h.canvas->LoadProjectScreens(loaded);
    EXPECT_EQ(h.UsedMarks(), (std::vector<bool>{false, true, false}));

    // Copies the screen held by output 1.
    h.canvas->PasteScreen(*h.outputs.at(1)->screen, 2); // takes the first output without a screen
    EXPECT_EQ(h.UsedMarks(), (std::vector<bool>{true, true, false}));
    ASSERT_TRUE(h.outputs.at(0)->screen);
    EXPECT_EQ(h.outputs.at(0)->screen->name, QStringLiteral("Screen-2"));

    h.canvas->DeleteAllScreens();
    EXPECT_EQ(h.UsedMarks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(h.host.ScreenProperties().Model().SelectedPort(), PortId(0x0100));
    EXPECT_FALSE(h.outputs.at(0)->screen);
    EXPECT_TRUE(h.canvas->canvas().model().items().empty());
    // Stays empty because the command sender only records ids and none were recorded.
    EXPECT_TRUE(h.commands.empty()); // nothing reaches the processor
}

// The Ethernet port sits at index 0 and is passed over. With 0x0100 loaded, the first paste goes
// to index 2 (0x0101). The second paste finds no free port, asks once and adds nothing, so the
// canvas keeps two items.
TEST(ScreenPortMarks, APastedScreenTakesThePanelsFirstFreePortOrNone)
{
    // The Ethernet output is no port a screen can take.
    Host h({MakePortId(0, 2, PortType::OutEthernet), 0x0100, 0x0101});
    ProjectScreens loaded;
    loaded.screens.push_back(NewScreenInfo(1, 0x0100));
    h.canvas->LoadProjectScreens(loaded);
    h.canvas->PasteScreen(*h.outputs.at(1)->screen, 2);
    ASSERT_TRUE(h.outputs.at(2)->screen);
    EXPECT_FALSE(h.outputs.at(0)->screen);
    EXPECT_TRUE(h.asked.empty());

    h.canvas->PasteScreen(*h.outputs.at(1)->screen, 3); // every port is used now
    ASSERT_EQ(h.asked.size(), 1u);
    // The text is compared exactly as the canvas spells it.
    EXPECT_EQ(h.asked[0], QStringLiteral("The Output Port Been Used,Please Select Another Port!"));
    EXPECT_FALSE(h.outputs.at(0)->screen);
    EXPECT_EQ(h.canvas->canvas().model().items().size(), 2u);
}

namespace {

// What the port list and the seam controls show once "New Screen" opens the
// panel.
struct PanelLook {
    // Port texts, their item flags, the current selection and the seam group's visibility, all
    // compared by the defaulted ==.
    std::vector<QString> ports;
    std::vector<int> flags;
    int selected = -1;
    bool seamsShown = false;
    bool operator==(const PanelLook &) const = default;
};

// Finds the port list among the box's drop buttons by its control id. If none matches, ports stay
// empty and selected stays -1.
PanelLook LookOf(CBOXDialog &box)
{
    PanelLook look;
    for (CDropButton *list : box.findChildren<CDropButton *>())
        if (list->ControlIdValue() == CBOXDialog::kListPort) {
            for (int i = 0; i < list->List()->GetCount(); ++i) {
                look.ports.push_back(list->List()->item(i)->text());
                look.flags.push_back(list->List()->GetItemFlags(i));
            }
            look.selected = list->GetCurSel();
        }
    look.seamsShown = box.control(CBOXDialog::kGroupSeams)->isVisible();
    return look;
}

} // namespace

// Runs twice over the same steps: once with the box built before any ports or screens arrive, once
// with it left unbuilt until "New Screen". The two looks must be equal.
TEST(ScreenPortMarks, AWindowBuiltOnFirstUseShowsWhatCameBefore)
{
    std::vector<PanelLook> seen;
    for (const bool builtFirst : {true, false}) {
        OutputTable outputs;
        InputTable inputs;
        auto *canvas = new CPaintDlg(nullptr, &outputs, &inputs);
        COPInfoDlg host(nullptr, canvas);
        LazyScreenPanel &panel = host.ScreenProperties();
        // Creating the host does not build the panel's window.
        EXPECT_EQ(panel.WindowIfBuilt(), nullptr);
        if (builtFirst)
            host.BoxDialog();

        const std::vector<PortId> ports{0x0100, 0x0101, 0x0102};
        outputs.AllocOutputTable(int(ports.size()));
        for (std::uint32_t i = 0; i < ports.size(); ++i) {
            const _PORT_INFO port{ports[i], i, std::uint32_t(ports.size()), QString()};
            outputs.SetOutputPortInfo(port);
            host.AddOutputPort(port);
        }
        ProjectScreens loaded;
        loaded.screens.push_back(NewScreenInfo(1, 0x0101));
        canvas->LoadProjectScreens(loaded);
        // Layout 1 leaves the seam controls as the layout before it left them: hidden.
        for (const int mode : {2, 0, 1})
            canvas->SetLayoutMode(mode);
        // Ports, a loaded screen and layout changes alone build no window; only the first pass
        // built it.
        EXPECT_EQ(panel.WindowIfBuilt() != nullptr, builtFirst);

        // Builds the window if needed, then shows it.
        canvas->OnCommand(CPaintDlg::kCmdNewScreen);
        CBOXDialog *box = panel.WindowIfBuilt();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        seen.push_back(LookOf(*box));
    }
    EXPECT_EQ(seen[0], seen[1]);
    // The middle port, 0x0101, holds the loaded screen and is marked not choosable; the other two
    // keep the default flags.
    EXPECT_EQ(seen[1].flags, (std::vector<int>{CDropList::kItemFlagsDefault, CDropList::kItemNotChoosable,
                                               CDropList::kItemFlagsDefault}));
    EXPECT_FALSE(seen[1].seamsShown);
}
