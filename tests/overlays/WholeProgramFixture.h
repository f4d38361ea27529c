#pragma once

// The whole program (the window fixture builds it as main.cpp does) with the
// shipped settings' login, and a simulated processor on loopback that the
// program has read back.
#include "controls/CGdipButton.h"
#include "device/files/UserStore.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "outputs/MainWindowOutputs.h"
#include "overlays/MainWindowOverlays.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/StateSync.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QTest>

namespace slate::test {

struct WholeProgramFixture : testing_support::LinkedWindowFixture {
    void configure(COrrin_SlateDlg &w) override
    {
        // The shipped settings' initial password (README).
        w.SetLoginPrompt([this] { return services->users().Login(QStringLiteral("807391")); });
    }

    // Started on the processor's state and read back: its ports in the tables,
    // no busy display.
    void StartOn(const sim::ProcessorState &state)
    {
        StartLinkedWindow(state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() >= 1; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return services->outputs().count() == state.outputs.size()
                       && services->inputs().count() == state.inputs.size()
                       && window->WorkArea()->ViewMode() == kViewLayerSetting && !window->Busy().IsShown();
            },
            30000));
    }

    CNavigationDlg &Bar() { return *window->NavigationBar(); }
    COPInfoDlg &Host() { return *window->WorkArea(); }

    // Waits until everything the program sent has reached the processor and
    // the link has nothing left to send.
    bool Settled()
    {
        return SentFramesArrived()
               && QTest::qWaitFor([&] { return services->link().PendingCommands() == 0; }, 10000);
    }
};

} // namespace slate::test
