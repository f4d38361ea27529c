#include "device/protocol/CommandFrame.h"
#include "device/files/CommandLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <thread>
#include <vector>

using namespace slate;

namespace {

QString readUtf16(const QString &path, bool *hadBom = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = f.readAll();
    const bool bom = all.startsWith("\xFF\xFE");
    if (hadBom)
        *hadBom = bom;
    if (bom)
        all.remove(0, 2);
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    return decoder.decode(all);
}

struct CommandLogTest : testing::Test {
    QTemporaryDir dir;
    QDateTime now{QDate(2026, 3, 5), QTime(23, 59, 58)};
    QString folder() const { return dir.path() + "/command_log"; }
    std::unique_ptr<QuarnLog> makeLog()
    {
        return std::make_unique<QuarnLog>(" Command", folder(), [this] { return now; });
    }
};

TEST_F(CommandLogTest, TextAndFrameLinesAreExactlyFormatted)
{
    auto log = makeLog();
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_EQ(QFile::permissions(folder()) & (QFile::ReadGroup | QFile::ReadOther), 0);

    log->LogText("Connect\n");
    const auto frame = CommandFrame::build(0x012C, CommandFrame::blankParams());
    log->LogFrame(FormatHexDump(frame.bytes()), QuarnLog::Sent);
    log->LogFrame(FormatHexDump(frame.bytes()), QuarnLog::Received);

    const QString path = folder() + "/2026-03-05 Command.txt";
    bool bom = false;
    const QString text = readUtf16(path, &bom);
    EXPECT_TRUE(bom);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 4); // three entries and the empty rest after the last CR LF
    EXPECT_EQ(lines[0], "2026.03.05  23:59:58\tConnect\n");
    EXPECT_TRUE(lines[1].startsWith("2026.03.05  23:59:58\tSendCommand:  ED  CB  28  00  2C  01  55"));
    EXPECT_TRUE(lines[1].endsWith("  55  CD"));
    EXPECT_EQ(lines[1].size(), QString("2026.03.05  23:59:58\tSendCommand:").size() + 39 * 4);
    EXPECT_TRUE(lines[2].startsWith("2026.03.05  23:59:58\tRecvData:  ED"));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(CommandLogTest, NewDayOpensNewFileAndExistingFileGetsNoSecondMark)
{
    {
        auto log = makeLog();
        log->LogText("before");
        now = now.addSecs(5); // past midnight
        log->LogText("after");
    }
    const QString day1 = folder() + "/2026-03-05 Command.txt";
    const QString day2 = folder() + "/2026-03-06 Command.txt";
    EXPECT_TRUE(readUtf16(day1).contains("before"));
    EXPECT_FALSE(readUtf16(day1).contains("after"));
    EXPECT_TRUE(readUtf16(day2).contains("after"));

    auto again = makeLog();
    again->LogText("reopened");
    QFile f(day2);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    EXPECT_EQ(raw.count(QByteArray("\xFF\xFE")), 1);
    EXPECT_TRUE(readUtf16(day2).contains("reopened"));
}

TEST_F(CommandLogTest, WritersDoNothingWithoutTheLog)
{
    ASSERT_EQ(g_pCmdLog.load(), nullptr);
    const std::uint8_t bytes[] = {1, 2, 3};
    LogHexDump(bytes, 3, 1);
    LogCommandText("nothing");
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(CommandLogTest, CameraCredentialsAreBlanked)
{
    std::array<std::uint8_t, 32> params{};
    params.fill(0);
    params[0] = 0x01;
    params[3] = 0x02;
    const char user[] = "admin";
    const char pass[] = "secret";
    std::copy(user, user + 5, params.begin() + 4);
    std::copy(pass, pass + 6, params.begin() + 16);
    const auto frame = CommandFrame::build(0x0172, params);
    const QString dump = FormatHexDump(frame.bytes());
    EXPECT_EQ(dump.count("**"), 28);
    EXPECT_FALSE(dump.contains("  61")); // 'a' of admin
    EXPECT_TRUE(dump.startsWith("  ED  CB  28  00  72  01  01  00  00  02  **"));
}

TEST_F(CommandLogTest, ManyThreadsWriteWholeLines)
{
    auto log = makeLog();
    g_pCmdLog = log.get();
    constexpr int kThreads = 6;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    const auto frame = CommandFrame::build(0x0100, CommandFrame::blankParams());
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kLines; ++i)
                LogHexDump(frame.bytes().data(), int(frame.bytes().size()), 1);
        });
    for (auto &t : threads)
        t.join();
    log.reset();
    EXPECT_EQ(g_pCmdLog.load(), nullptr);

    const QStringList lines = readUtf16(folder() + "/2026-03-05 Command.txt").split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    for (const auto &line : lines)
        ASSERT_EQ(line.count("  "), 39 + 1) << line.toStdString(); // 39 bytes and the date gap
}

} // namespace
