#pragma once

// A download cut after its first tables, as the cut-download tests start it.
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

// Download Data from the menu, the processor taking its first `taken` tables
// and none after them: true once the next has come and the program waits for
// its answer, the processor then holding those tables and no layer. That
// wait counts from the table's departure, which the program may learn only
// after the processor has the table.
inline bool DownloadCutAfterTables(COrrin_SlateDlg &window, sim::ProcessorSimulator &processor,
                                   sim::ProcessorModel &model, int taken)
{
    auto answered = std::make_shared<std::atomic<int>>(0);
    auto held = std::make_shared<std::atomic<int>>(0);
    processor.SetPackageResponder(
        [&model, answered, held, taken](std::span<const std::uint8_t, LargePackage::kSize> package) {
            if (answered->load() >= taken) {
                ++*held;
                return std::vector<sim::Answer>{};
            }
            std::vector<sim::Answer> answers = model.OnScenePackage(package);
            if (!answers.empty())
                ++*answered;
            return answers;
        });
    if (!test::ClickMenuItem(window.Menu().Bar(), window.Menu().Item(MainMenu::kDownloadData))
        || !QTest::qWaitFor([&] { return held->load() >= 1; }, 10000)
        || !QTest::qWaitFor(
            [&] { return window.Sync().Timers().isActive(WriteBackSequence::kTimerExchangeAnswer); }, 10000))
        return false;
    sim::ProcessorState part = model.State();
    for (sim::SimLayer &layer : part.layers)
        layer.on = 0;
    model.SetState(part);
    return true;
}

// The same, the processor taking the first table (the screens) alone.
inline bool DownloadCutAfterTheScreens(COrrin_SlateDlg &window, sim::ProcessorSimulator &processor,
                                       sim::ProcessorModel &model)
{
    return DownloadCutAfterTables(window, processor, model, 1);
}

} // namespace slate::testing_support
