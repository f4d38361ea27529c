#pragma once

// The whole program as main.cpp builds it: the real main window with the
// shipped settings, every part's panels and menu windows, and a simulated
// processor on loopback that the program has read back.
#include "controls/CGdipButton.h"
#include "device/files/UserStore.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "inputs/InputPanels.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/MainWindowOutputs.h"
#include "outputs/OutputPanels.h"
#include "overlays/MainWindowOverlays.h"
#include "overlays/OverlayPanels.h"
#include "projects/MainWindowProjects.h"
#include "projects/ScenePanels.h"
#include "shell/BusyDisplay.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/StateSync.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QTest>

namespace slate::test {

struct WholeProgramFixture : testing_support::LinkedWindowFixture {
    MainWindowOutputs *outputs = nullptr;
    MainWindowProjects *projects = nullptr;
    MainWindowOverlays *overlays = nullptr;

    void SetUp() override
    {
        static const bool registered = [] {
            RegisterLayerPanel();
            RegisterInputPanels();
            RegisterOutputPanels();
            RegisterOverlayPanels();
            RegisterScenePanels();
            return true;
        }();
        (void)registered;
        LinkedWindowFixture::SetUp();
    }

    void configure(COrrin_SlateDlg &w) override
    {
        outputs = new MainWindowOutputs(w, *services);
        projects = new MainWindowProjects(w, *services);
        overlays = new MainWindowOverlays(w, *services, *projects);
        // The shipped settings' initial password (README).
        w.SetLoginPrompt([this] { return services->users().Login(QStringLiteral("807391")); });
    }

    // Started on the processor's state and read back: its ports in the tables,
    // no busy display.
    void StartOn(const sim::ProcessorState &state)
    {
        StartLinkedWindow(state);
        outputs->ConnectMenu();
        projects->ConnectMenu();
        overlays->ConnectMenu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() >= 1; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return services->outputs().count() == int(state.outputs.size())
                       && services->inputs().count() == int(state.inputs.size())
                       && window->WorkArea()->ViewMode() == kViewLayerSetting && !window->Busy().IsShown();
            },
            30000));
    }

    CNavigationDlg &Bar() { return *window->NavigationBar(); }
    COPInfoDlg &Host() { return *window->WorkArea(); }

    // Waits until the link has sent everything queued.
    bool Settled()
    {
        return QTest::qWaitFor([&] { return services->link().PendingCommands() == 0; }, 10000);
    }
};

} // namespace slate::test
