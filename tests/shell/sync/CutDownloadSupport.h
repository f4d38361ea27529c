#pragma once

// A download cut after its first table, as both cut-download tests start it.
#include "device/protocol/LargePackage.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/StateSync.h"
#include "shell/sync/WriteBackSequence.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "support/MenuClicks.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace slate::testing_support {

// Download Data from the menu, the processor taking the first table (the
// screens) and none after it: true once the second has come and the program
// waits for its answer, the processor then holding the screens and no layer.
// That wait counts from the table's departure, which the program may learn
// only after the processor has the table.
inline bool DownloadCutAfterTheScreens(COrrin_SlateDlg &window, sim::ProcessorSimulator &processor,
                                       sim::ProcessorModel &model)
{
    auto tables = std::make_shared<std::atomic<int>>(0);
    processor.SetPackageResponder([&model, tables](std::span<const std::uint8_t, LargePackage::kSize> package) {
        return ++*tables == 1 ? model.OnScenePackage(package) : std::vector<sim::Answer>{};
    });
    if (!test::ClickMenuItem(window.Menu().Bar(), window.Menu().Item(MainMenu::kDownloadData))
        || !QTest::qWaitFor([&] { return tables->load() >= 2; }, 10000)
        || !QTest::qWaitFor(
            [&] { return window.Sync().Timers().isActive(WriteBackSequence::kTimerExchangeAnswer); }, 10000))
        return false;
    sim::ProcessorState part = model.State();
    for (sim::SimLayer &layer : part.layers)
        layer.on = 0;
    model.SetState(part);
    return true;
}

} // namespace slate::testing_support
