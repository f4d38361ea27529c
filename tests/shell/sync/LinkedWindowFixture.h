#pragma once

// The real main window linked over loopback UDP to a simulated processor that
// is powered up, says so when polled, and holds the state a test gives it.
#include "shell/ShellFixture.h"

#include "device/link/CFXSocket.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <QTest>

#include <functional>

namespace slate::testing_support {

struct LinkedWindowFixture : ShellFixture {
    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel processorModel;
    sim::ProcessorSimulator processor{"127.0.0.2", 0};

    // `adjust` changes the link's settings before the window starts.
    void StartLinkedWindow(const sim::ProcessorState &state, const std::function<void(LinkSettings &)> &adjust = {})
    {
        processorModel.SetState(state);
        processorModel.Install(processor);
        sim::SimState powered = processor.State();
        powered.deviceState[2] = 1;
        processor.SetState(powered);
        processor.AnswerDeviceStatePolls();
        ASSERT_TRUE(processor.Start());

        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.queueSpacingMs = 1;
        if (adjust)
            adjust(s);
        prepare();
        startWindow(s);
        CFXSocket *link = &services->link();
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        link->SetConnected(true);
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        processor.Stop();
    }
};

} // namespace slate::testing_support
