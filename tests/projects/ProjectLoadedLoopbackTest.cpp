// A file loaded with progress while linked tells the simulated processor over
// loopback UDP; with the link down nothing goes out.
#include "ProjectTestSupport.h"
#include "device/link/CFXSocket.h"
#include "device/protocol/CommandIds.h"
#include "projects/ProjectSession.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimulatorLink.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace slate {
namespace {

using namespace std::chrono_literals;

TEST(ProjectLoadedLoopbackTest, TheProcessorReceivesTheLoadedFrame)
{
    sim::ProcessorSimulator processor{"127.0.0.2"};
    ASSERT_TRUE(processor.Start());
    const std::unique_ptr<CFXSocket> link = sim::ConnectedLinkTo(processor);
    ASSERT_TRUE(link);

    QTemporaryDir dir;
    const QString scene = dir.filePath(QStringLiteral("a.sce"));
    ASSERT_TRUE(test::writeAll(scene, test::utf16File(QStringLiteral("[Record]\r\nValue=1\r\n"))));
    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<test::RecordSection>());
    bool linked = false;
    ProjectSessionHooks hooks;
    // isLinked reads the local flag by reference, so setting linked between the two loads changes
    // the session from link down to linked without building it again.
    hooks.isLinked = [&linked] { return linked; };
    // The bool argument is ignored; each call sends one CMD_DATA_EXCHANGE frame built from
    // ProjectLoadedParams.
    hooks.sendProjectLoaded = [&link](bool) { link->SendCommand(CMD_DATA_EXCHANGE, ProjectLoadedParams()); };
    JobQueue jobs;
    ShownLayout layout;
    ProjectSession session(registry, jobs, layout, hooks);
    QSignalSpy loaded(&session, &ProjectSession::loadFinished);

    session.LoadProjectWithProgress(scene); // link down: nothing sent
    ASSERT_TRUE(loaded.wait(5000));
    linked = true;
    session.LoadProjectWithProgress(scene);
    ASSERT_TRUE(loaded.wait(5000));

    // Only the second load, made while linked, may reach the processor, so exactly one frame is
    // expected.
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return !processor.Frames().empty(); }, 10s));
    const auto frames = processor.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id(), CMD_DATA_EXCHANGE);
    const auto params = frames[0].params();
    // The frame is checked byte for byte: 5 in the first parameter and 0x55 in every parameter
    // after it.
    EXPECT_EQ(params[0], 5);
    for (std::size_t i = 1; i < params.size(); ++i)
        EXPECT_EQ(params[i], 0x55) << i;
}

} // namespace
} // namespace slate
