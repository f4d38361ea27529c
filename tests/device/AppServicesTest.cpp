// The services object: one owner, a coded start and stop order, and a stop
// that needs no window.
#include "device/AppServices.h"
#include "device/files/CommandLog.h"
#include "device/files/UserStore.h"
#include "device/link/IocpPool.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <atomic>
#include <future>

using namespace slate;

namespace {

// Port 0 and the loopback address keep the test off fixed network ports, and every file goes into
// the temporary folder.
struct AppServicesTest : ::testing::Test {
    QTemporaryDir folder;

    AppServices::Options options() const
    {
        AppServices::Options o;
        o.link.commandPort = 0;
        o.link.searchPort = 0;
        o.link.broadcastAddress = QStringLiteral("127.0.0.1");
        o.settingsPath = folder.filePath(QStringLiteral("Info.ini"));
        o.logFolder = folder.filePath(QStringLiteral("log"));
        return o;
    }

    // Joins every log file in the folder, each read as UTF-16LE text.
    QString logText() const
    {
        QString all;
        for (const QString &name : QDir(folder.filePath(QStringLiteral("log"))).entryList(QDir::Files)) {
            QFile file(folder.filePath(QStringLiteral("log/") + name));
            if (file.open(QIODevice::ReadOnly))
                all += QStringDecoder(QStringDecoder::Utf16LE).decode(file.readAll());
        }
        return all;
    }
};

} // namespace

TEST_F(AppServicesTest, StartsWithEveryServiceAndStopsInItsOrder)
{
    {
        AppServices services(options());
        // While the services run, the global command log points at their own log, and the link
        // uses their I/O pool.
        EXPECT_EQ(g_pCmdLog.load(), &services.commandLog());
        EXPECT_EQ(services.link().Settings().ioPool, &services.ioPool());
        EXPECT_TRUE(services.ioPool().Running());
        EXPECT_EQ(services.users().iniPath(), folder.filePath(QStringLiteral("Info.ini")));
        services.outputs().AllocOutputTable(2);
        std::promise<void> ran;
        // Waiting on the promise makes sure the job has run before Stop begins.
        ASSERT_TRUE(services.jobs().Post([&] { ran.set_value(); }));
        ran.get_future().wait();

        services.Stop();
        EXPECT_TRUE(services.IsStopped());
        EXPECT_TRUE(services.StoppedCleanly());
        // Stop clears the global log pointer again.
        EXPECT_EQ(g_pCmdLog.load(), nullptr);
        services.Stop(); // a second stop does nothing
    } // nor does the destructor after it

    const QString log = logText();
    const QStringList order = {"ResetAll", "CloseSocket", "FREE CIOCP", "FREE MiddleHandler", "Exit System ."};
    qsizetype at = 0;
    for (const QString &step : order) {
        // Each step is searched for from where the step before it was found, so a step logged out
        // of order counts as missing.
        const qsizetype found = log.indexOf(step, at);
        ASSERT_GE(found, 0) << step.toStdString() << " missing or out of order in\n" << log.toStdString();
        at = found;
    }
}

TEST_F(AppServicesTest, TheQueueRunsOutBeforeTheLinkGoes)
{
    std::atomic<bool> linkSeen{false};
    {
        AppServices services(options());
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        CFXSocket *link = &services.link();
        // The first job blocks until release, so the second is still queued when release is set
        // just before the destructor runs.
        services.jobs().Post([released] { released.wait(); });
        services.jobs().Post([&linkSeen, link] { linkSeen = link->Settings().ioPool != nullptr; });
        release.set_value();
    } // the destructor stops everything
    // The second job saw the link still bound to the pool, so the queue ran out before the link
    // was taken down.
    EXPECT_TRUE(linkSeen);
}

TEST_F(AppServicesTest, AJobAfterTheStopIsRefused)
{
    AppServices services(options());
    // Stopping only the job queue is enough to refuse new jobs, and the full Stop still works
    // afterwards.
    services.jobs().Stop();
    EXPECT_FALSE(services.jobs().Post([] {}));
    services.Stop();
}
