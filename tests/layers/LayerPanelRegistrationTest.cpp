// The application's registration puts the layer list into a work area: the
// host holds it as its layer list panel and the canvas edits its table.
#include "device/tables/LayerTable.h"
#include "support/TestServices.h"
#include "layers/CLayerDlg.h"
#include "layers/LayerPanelRegistration.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace slate;

TEST(LayerPanelRegistration, TheWorkAreaGetsTheLayerList)
{
    RegisterLayerPanel();
    test::TestServices services;
    COPInfoDlg host(services->outputs(), services->inputs());
    WorkAreaHostHooks hooks;
    int logins = 0;
    hooks.ensureLogin = [&] {
        ++logins;
        return false;
    };
    host.SetHooks(hooks);
    CreateWorkAreaPanels(host, *services);
    auto *panel = qobject_cast<CLayerDlg *>(host.Panel(kPanelLayerList));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(&panel->Layers().canvasList().table(), &services->layers());
    // The host's login decides whether a drop may change the processor's layers.
    host.resize(1200, 800);
    host.SetCanvasRect(QRect(0, 0, 1200, 700));
    host.show();
    host.PaintDlg()->show();
    QApplication::processEvents();
    EXPECT_EQ(panel->Layers().DropSourceOnCanvas(0x1000, host.PaintDlg()->viewport()->mapToGlobal(QPoint(20, 20)), 0), 0);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(services->layers().FirstClosedSlot(), 0);

    // Shown by its navigation button, closed by its own: the button is released.
    QSignalSpy buttons(&host, &COPInfoDlg::panelButtonState);
    host.ShowPanel(true, kPanelLayerList);
    panel->close();
    EXPECT_TRUE(host.Panel(kPanelLayerList) == panel && !panel->isVisible());
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons[0][0].toInt(), int(kPanelLayerList));
    EXPECT_TRUE(buttons[0][1].toBool());
}
