/*
 * Checks QuarnLog, a per-day UTF-16 text log with a BOM, and the free writers that go through the
 * global g_pCmdLog. Each test gets a fresh temporary folder and a clock returning the fixture's
 * now, so a test moves time to cross midnight or start a new error interval. Files are named by
 * date plus the suffix given to the constructor; each line is a dotted date, two spaces, the time,
 * a tab and the entry, ended by CR LF; files and folder are kept private to the owner.
 */
#include "device/protocol/CommandFrame.h"
#include "device/files/CommandLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace slate;

namespace {

// Reports whether the file starts with the UTF-16 little-endian BOM, drops it and decodes the
// rest; an unreadable file gives an empty string.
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
    // 23:59:58 lets a test cross into the next day by adding a few seconds.
    QDateTime now{QDate(2026, 3, 5), QTime(23, 59, 58)};
    QString folder() const { return dir.path() + "/command_log"; }
    std::unique_ptr<QuarnLog> makeLog()
    {
        // The clock reads now on every call, so changing now in a test moves the log's time.
        return std::make_unique<QuarnLog>(" Command", folder(), [this] { return now; });
    }
};

TEST_F(CommandLogTest, TextAndFrameLinesAreExactlyFormatted)
{
    auto log = makeLog();
    EXPECT_TRUE(QDir(folder()).exists());
    // The constructor must make the folder unreadable to group and others.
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
    EXPECT_EQ(lines[0], "2026.03.05  23:59:58\tConnect"); // its line break ends no blank line
    EXPECT_TRUE(lines[1].startsWith("2026.03.05  23:59:58\tSendCommand:  ED  CB  28  00  2C  01  55"));
    EXPECT_TRUE(lines[1].endsWith("  55  CD"));
    // Each of the 39 frame bytes takes four characters: two spaces and two hex digits.
    EXPECT_EQ(lines[1].size(), QString("2026.03.05  23:59:58\tSendCommand:").size() + 39 * 4);
    EXPECT_TRUE(lines[2].startsWith("2026.03.05  23:59:58\tRecvData:  ED"));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(CommandLogTest, StampsAreTheDateAndTimeAsWrittenForEveryYear)
{
    const QDateTime times[] = {
        {QDate(2026, 1, 2), QTime(3, 4, 5)},   {QDate(1999, 12, 31), QTime(23, 59, 59, 999)},
        {QDate(2000, 10, 10), QTime(10, 10)},  {QDate(9999, 12, 31), QTime(0, 0)},
        {QDate(999, 5, 6), QTime(7, 8, 9)},    {QDate(12345, 1, 1), QTime(12, 0)},
        {QDate(1000, 1, 1), QTime(0, 0, 1)},
    };
    for (const QDateTime &time : times) {
        now = time;
        auto log = makeLog();
        log->LogText("Entry");
        const QString text = readUtf16(log->currentPath());
        // Years below 1000 and above 9999 must come out exactly as toString writes them with this
        // pattern.
        EXPECT_EQ(text, time.toString("yyyy.MM.dd  HH:mm:ss") + "\tEntry\r\n") << qPrintable(time.toString());
    }
}

TEST_F(CommandLogTest, NewDayOpensNewFileAndExistingFileGetsNoSecondMark)
{
    {
        auto log = makeLog();
        log->LogText("before");
        // 23:59:58 plus 5 seconds is 00:00:03 next day, so this entry goes into the next day's
        // file.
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
    // The BOM appears once, so reopening an existing file appends without a second mark.
    EXPECT_EQ(raw.count(QByteArray("\xFF\xFE")), 1);
    EXPECT_TRUE(readUtf16(day2).contains("reopened"));
}

TEST_F(CommandLogTest, EveryTextIsOneLine)
{
    auto log = makeLog();
    // A trailing LF or CR LF is dropped, so each entry ends with only the log's own CR LF; text
    // without one gets it added.
    log->LogText("ResetAll\n");
    log->LogText("CloseSocket\r\n");
    log->LogText("Exit System .");
    const QStringList lines = readUtf16(folder() + "/2026-03-05 Command.txt").split("\r\n");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith("\tResetAll"));
    EXPECT_TRUE(lines[1].endsWith("\tCloseSocket"));
}

TEST_F(CommandLogTest, NewFileIsPrivateAndAnExistingFolderIsTightened)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    // With umask 0 the 0700 and 0600 modes checked below must come from the log itself, and the
    // pre-made 0755 folder must be tightened.
    const mode_t oldMask = ::umask(0);
    auto log = makeLog();
    log->LogText("first");
    ::umask(oldMask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(log->currentPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Something else in place of today's file: nothing is written through it or
// made elsewhere, and the writer does not hang.
TEST_F(CommandLogTest, LinkOrFifoInPlaceOfTodaysFileIsNotWritten)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString today = folder() + "/2026-03-05 Command.txt";
    const QString elsewhere = dir.path() + "/elsewhere.txt";
    const QString existing = dir.path() + "/existing.txt";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // Opening a FIFO for writing with no reader would block, so this case also shows the writer
    // does not wait on it.
    const std::vector<std::function<void()>> planted = {
        [&] { ASSERT_TRUE(QFile::link(elsewhere, today)); }, // dangling
        [&] { ASSERT_TRUE(QFile::link(existing, today)); },
        [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(today).constData(), 0600), 0); },
    };
    for (std::size_t i = 0; i < planted.size(); ++i) {
        QFile::remove(today);
        planted[i]();
        auto log = makeLog();
        log->LogText("entry");
        EXPECT_FALSE(QFile::exists(elsewhere)) << i;
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("keep")) << i;
    }
}

TEST_F(CommandLogTest, RepeatedErrorsAreWrittenOncePerIntervalWithACount)
{
    now = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
    // The clock moves 10 seconds below, which under these limits starts a new interval.
    auto log = std::make_unique<QuarnLog>(" Command", folder(), [this] { return now; },
                                          QuarnLog::Limits{1024 * 1024, 10'000});
    const std::uint8_t bytes[] = {0xAB, 0xCD};
    // Only the first of these 50 is written with its bytes; the other 49 are counted under the key
    // bad package.
    for (int i = 0; i < 50; ++i)
        log->LogError("bad package", "bad package", bytes);
    log->LogError("other", "other error");
    now = now.addSecs(10);
    // The first error of the new interval writes itself and the 49 more not logged line; the
    // second is counted.
    log->LogError("bad package", "bad package", bytes);
    log->LogError("bad package", "bad package", bytes);
    log.reset(); // the count of the last interval is not lost

    const QString text = readUtf16(folder() + "/2026-03-05 Command.txt");
    EXPECT_EQ(text.count("\tbad package\r\n"), 2);
    EXPECT_EQ(text.count("RecvData:  AB  CD"), 2);
    EXPECT_EQ(text.count("\tother error"), 1);
    EXPECT_TRUE(text.contains("\tbad package: 49 more not logged\r\n"));
    EXPECT_TRUE(text.contains("\tbad package: 1 more not logged\r\n"));
}

TEST_F(CommandLogTest, DaysFileStopsAtItsSizeLimitWithOneLineSayingSo)
{
    auto log = std::make_unique<QuarnLog>(" Command", folder(), [this] { return now; },
                                          QuarnLog::Limits{4096, 10'000});
    for (int i = 0; i < 200; ++i)
        log->LogText(QString("entry %1").arg(i));
    const QString day1 = folder() + "/2026-03-05 Command.txt";
    const QString text = readUtf16(day1);
    // The file may pass 4096 by a little, bounded here by 200 bytes, and exactly one size-limit
    // line ends the day.
    EXPECT_LE(QFileInfo(day1).size(), 4096 + 200);
    EXPECT_EQ(text.count("size limit"), 1);
    EXPECT_TRUE(text.trimmed().endsWith("no more entries today"));
    now = now.addSecs(5); // the next day starts afresh
    log->LogText("next day");
    EXPECT_TRUE(readUtf16(folder() + "/2026-03-06 Command.txt").contains("next day"));
}

TEST_F(CommandLogTest, WritersDoNothingWithoutTheLog)
{
    // No log is installed, so the writers must return without creating the folder.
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
    // Parameter bytes 4 to 31 are the 28 bytes shown as **; bytes 0 to 3 stay visible, as the
    // prefix check shows.
    EXPECT_EQ(dump.count("**"), 28);
    EXPECT_FALSE(dump.contains("  61")); // 'a' of admin
    EXPECT_TRUE(dump.startsWith("  ED  CB  28  00  72  01  01  00  00  02  **"));
}

TEST_F(CommandLogTest, ManyThreadsWriteWholeLines)
{
    auto log = makeLog();
    // Destroying the log later resets this global to null, as checked below.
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
