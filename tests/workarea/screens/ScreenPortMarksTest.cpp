// The properties panel's port list follows the canvas: a pasted or loaded
// screen marks its port used; deleting all screens frees every port and
// closes the layers without a command to the processor.
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "workarea/CBOXDialog.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/ScreenProjectSections.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace slate;

namespace {

struct Host {
    OutputTable outputs;
    InputTable inputs;
    CPaintDlg *canvas = new CPaintDlg(nullptr, &outputs, &inputs);
    COPInfoDlg host{nullptr, canvas};
    std::vector<std::uint16_t> commands;
    std::vector<QString> asked;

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

    std::vector<bool> UsedMarks()
    {
        std::vector<bool> marks;
        for (const auto &item : host.BoxDialog()->Panel().PortItems())
            if (item.data != kNoPort)
                marks.push_back(item.used);
        return marks;
    }
};

} // namespace

TEST(ScreenPortMarks, PasteAndLoadMarkPortsAndDeleteAllFreesThem)
{
    Host h;
    ProjectScreens loaded;
    loaded.screens.push_back(NewScreenInfo(1, 0x0101));
    h.canvas->LoadProjectScreens(loaded);
    EXPECT_EQ(h.UsedMarks(), (std::vector<bool>{false, true, false}));

    h.canvas->PasteScreen(*h.outputs.at(1)->screen, 2); // takes the first output without a screen
    EXPECT_EQ(h.UsedMarks(), (std::vector<bool>{true, true, false}));
    ASSERT_TRUE(h.outputs.at(0)->screen);
    EXPECT_EQ(h.outputs.at(0)->screen->name, QStringLiteral("Screen-2"));

    h.canvas->DeleteAllScreens();
    EXPECT_EQ(h.UsedMarks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(h.host.BoxDialog()->Panel().SelectedPort(), PortId(0x0100));
    EXPECT_FALSE(h.outputs.at(0)->screen);
    EXPECT_TRUE(h.canvas->canvas().model().items().empty());
    EXPECT_TRUE(h.commands.empty()); // nothing reaches the processor
}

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
    EXPECT_EQ(h.asked[0], QStringLiteral("The Output Port Been Used,Please Select Another Port!"));
    EXPECT_FALSE(h.outputs.at(0)->screen);
    EXPECT_EQ(h.canvas->canvas().model().items().size(), 2u);
}
