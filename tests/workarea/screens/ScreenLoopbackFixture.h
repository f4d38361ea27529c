#pragma once

#include "device/link/CFXSocket.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimulatorLink.h"
#include "workarea/CPaintDlg.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace slate::test {

// A canvas dialog on its own tables with three outputs, and a simulated
// processor on loopback with the same outputs and no screens. The dialog's
// commands go out through the real link; a download runs on a thread of its
// own, as on the worker, without waiting out the pauses.
class ScreenLoopbackTest : public ::testing::Test {
protected:
    static constexpr PortId kPorts[] = {0x0000, 0x0001, 0x0082};

    void SetUp() override
    {
        sim::ProcessorState state;
        for (PortId port : kPorts)
            state.outputs.push_back(sim::SimOutput{port, std::nullopt, std::nullopt});
        model.SetState(state);
        model.Install(processor);
        ASSERT_TRUE(processor.Start());
        link = sim::ConnectedLinkTo(processor);
        ASSERT_TRUE(link);

        outputs.AllocOutputTable(int(std::size(kPorts)));
        for (std::uint32_t i = 0; i < std::size(kPorts); ++i)
            outputs.SetOutputPortInfo(_PORT_INFO{kPorts[i], i, 4, QString()});
        dlg = std::make_unique<CPaintDlg>(nullptr, &outputs, &inputs);
        dlg->SetCommandSender(
            [this](std::uint16_t id, const CommandFrame::Params &params) { link->SendCommand(id, params); });
        dlg->SetDownloadRunner([this](OutputDownloadPlan plan) {
            worker = std::thread([this, plan = std::move(plan)] {
                RunOutputDownloadPlan(
                    plan, [this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); },
                    [](int) {});
            });
        });
        dlg->SetViewMode(CPaintDlg::kViewOutputs);
        dlg->resize(1000, 700);
        dlg->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (worker.joinable())
            worker.join();
        dlg.reset();
        link.reset();
    }

    bool WaitAcknowledged(std::uint64_t count) { return sim::WaitAcknowledged(*link, count); }

    // What the processor should hold after a download of a screen.
    static sim::SimScreen Stored(const _SCREEN_INFO &s)
    {
        sim::SimScreen out;
        out.on = std::uint8_t(s.onOff);
        out.resolution = std::uint8_t(s.resolutionIndex);
        out.outputWidth = std::uint16_t(s.outputWidth);
        out.outputHeight = std::uint16_t(s.outputHeight);
        out.windowLeft = std::uint16_t(s.windowLeft);
        out.windowTop = std::uint16_t(s.windowTop);
        out.windowWidth = std::uint16_t(s.windowWidth);
        out.windowHeight = std::uint16_t(s.windowHeight);
        out.mosaicLeft = s.mosaicLeft;
        out.mosaicTop = s.mosaicTop;
        out.mosaicWidth = std::uint16_t(s.mosaicWidth);
        out.mosaicHeight = std::uint16_t(s.mosaicHeight);
        out.brightness = std::uint16_t(s.brightness);
        out.contrast = std::uint16_t(s.contrast);
        for (std::size_t z = 0; z < 4; ++z) {
            const EdgeBlendSetting &b = s.edgeBlend[z];
            out.blend[z] = {b.enable, b.direction, b.gammaCode, b.userTable, b.start, b.width};
        }
        for (std::size_t t = 0; t < 4; ++t) {
            out.gamma[4 * t] = std::uint8_t(s.userTables[t].x1);
            out.gamma[4 * t + 1] = std::uint8_t(s.userTables[t].y1);
            out.gamma[4 * t + 2] = std::uint8_t(s.userTables[t].x2);
            out.gamma[4 * t + 3] = std::uint8_t(s.userTables[t].y2);
        }
        return out;
    }

    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel model;
    sim::ProcessorSimulator processor{"127.0.0.2"};
    std::unique_ptr<CFXSocket> link;
    OutputTable outputs;
    InputTable inputs;
    std::unique_ptr<CPaintDlg> dlg;
    std::thread worker;
};

} // namespace slate::test
