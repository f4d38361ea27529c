/*
 * Tests ProjectSession, which saves and loads projects through jobs on a JobQueue and reports back
 * through hooks and its saveFinished and loadFinished signals. The fixture registers a single
 * RecordSection, written as a [Record] section with one Value key, and wires every hook to fields
 * that record busy state, messages, log lines and counts. Saves take their copy of the model when
 * asked and each goes to its own path; failures keep the old file and say why. The close save
 * waits for queued jobs and writes nothing when a job hangs or a load has not yet been applied.
 * Files that could not be read fully are marked through ReadIncompletely until a later good save.
 */
#include "ProjectTestSupport.h"
#include "projects/ProjectSession.h"
#include "projects/ProjectTexts.h"
#include "shell/ProjectFile.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slate {
namespace {

using test::readAll;
using test::RecordSection;
using test::utf16File;
using test::writeAll;

class ProjectSessionTest : public ::testing::Test {
protected:
    // The section is registered before the session is built from the registry.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        registry_.Register(record_);
        ProjectSessionHooks hooks;
        hooks.showBusy = [this](const QString &text) {
            busy_ = true;
            busyTexts_ << text;
        };
        hooks.endBusy = [this] { busy_ = false; };
        hooks.message = [this](const QString &text) { messages_ << text; };
        hooks.isLinked = [this] { return linked_; };
        hooks.sendProjectLoaded = [this](bool shown) {
            ++exchanges_;
            exchangeShown_ = shown;
        };
        // The reset hook belongs to the layout, not to the session hooks; resets_ counts how often
        // a load cleared the model first.
        layout_.Hooks().resetModel = [this](bool) { ++resets_; };
        hooks.projectLoaded = [this] { ++loadedSignals_; };
        hooks.log = [this](const QString &line) { log_ << line; };
        session_ = std::make_unique<ProjectSession>(registry_, jobs_, layout_, std::move(hooks));
    }
    // The current project file is process-wide state, so it is cleared here to keep one test's
    // result out of the next.
    void TearDown() override { SetCurrentProjectFile({}); }

    QString path(const QString &name) const { return dir_.filePath(name); }

    // Returns false if any 5-second wait passes with no new saveFinished; otherwise lastSaveOk_
    // takes the second argument of the last signal counted.
    bool waitSaves(int count)
    {
        QSignalSpy spy(session_.get(), &ProjectSession::saveFinished);
        while (spy.count() < count) {
            if (!spy.wait(5000))
                return false;
        }
        // Only the last save's result is kept; earlier ones in the same wait are not checked.
        lastSaveOk_ = spy.last().at(1).toBool();
        return true;
    }
    bool waitLoad()
    {
        QSignalSpy spy(session_.get(), &ProjectSession::loadFinished);
        return spy.wait(5000);
    }

    QTemporaryDir dir_;
    std::shared_ptr<RecordSection> record_ = std::make_shared<RecordSection>();
    ProjectSectionRegistry registry_;
    JobQueue jobs_;
    ShownLayout layout_;
    std::unique_ptr<ProjectSession> session_;
    bool busy_ = false;
    bool linked_ = false;
    bool lastSaveOk_ = false;
    QStringList busyTexts_, messages_, log_;
    int exchanges_ = 0, resets_ = 0, loadedSignals_ = 0;
    bool exchangeShown_ = false;
};

// The value is changed after the save is asked for but before its job runs; the file holding
// "first" shows the copy is taken at the request.
TEST_F(ProjectSessionTest, SaveWritesTheCopyTakenWhenAsked)
{
    record_->value = QStringLiteral("first");
    session_->SaveProjectWithProgress(path("a.pro"), true);
    record_->value = QStringLiteral("changed meanwhile");
    ASSERT_TRUE(waitSaves(1));
    EXPECT_TRUE(lastSaveOk_);
    EXPECT_EQ(readAll(path("a.pro")), utf16File(QStringLiteral("[Record]\r\nValue=first\r\n")));
    EXPECT_EQ(CurrentProjectFile(), path("a.pro"));
    EXPECT_FALSE(busy_);
    // One busy text for the save, and busy_ ends false, so the busy state was ended.
    EXPECT_EQ(busyTexts_, QStringList{QStringLiteral("Saving the file...")});
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ProjectSessionTest, SavesAskedWhileOneRunsAreEachWrittenToTheirOwnPath)
{
    // Five saves are queued at once, each with its own value; only the fifth passes true, and only
    // its path becomes the current project.
    for (int i = 0; i < 5; ++i) {
        record_->value = QString::number(i);
        session_->SaveProjectWithProgress(path(QStringLiteral("p%1.pro").arg(i)), i == 4);
    }
    ASSERT_TRUE(waitSaves(5));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(readAll(path(QStringLiteral("p%1.pro").arg(i))),
                  utf16File(QStringLiteral("[Record]\r\nValue=%1\r\n").arg(i)));
    }
    EXPECT_EQ(CurrentProjectFile(), path("p4.pro"));
    EXPECT_FALSE(busy_);
}

// Each failed save keeps what was there and says why.
TEST_F(ProjectSessionTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    const QByteArray old = utf16File(QStringLiteral("[Record]\r\nValue=old\r\n"));
    ASSERT_TRUE(writeAll(path("readonly.pro"), old));
    ASSERT_TRUE(QFile::setPermissions(path("readonly.pro"), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    // gone.pro is never created, so link.pro is a link to no file.
    ASSERT_TRUE(QFile::link(path("gone.pro"), path("link.pro")));
    // Another account's where the tests may give it one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.pro")).constData(), 0644), 0);
    // Only when run as root is the pipe given to account 4321, and only then does the message name
    // its owner, by account name or, when no account has that id, by the number.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(path("pipe.pro")).constData(), 4321, 4321), 0);
    }
    const struct passwd *other = ::getpwuid(4321);
    const QString pipeOwner = root ? QStringLiteral(" of the account ") + (other ? QString::fromLocal8Bit(other->pw_name)
                                                                               : QStringLiteral("4321"))
                                   : QString();
    struct Case {
        QString path;
        QString told;
        QString kept;
    };
    // Only the read-only file and the pipe messages say the file there was kept; the kept contents
    // are checked only for the read-only file.
    const Case cases[] = {
        {path("readonly.pro"),
         QStringLiteral("The project could not be saved to %1: the file is read-only. The file there was kept as it was."),
         path("readonly.pro")},
        {path("link.pro"), QStringLiteral("The project could not be saved to %1: it is a link that leads to no file."), {}},
        {path("missing-folder/x.pro"), QStringLiteral("The project could not be saved to %1: its folder does not exist."), {}},
        {path("pipe.pro"),
         QStringLiteral("The project could not be saved to %1: a named pipe (FIFO)") + pipeOwner
             + QStringLiteral(" has that name. The file there was kept as it was."),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages_.clear();
        record_->value = QStringLiteral("new");
        session_->SaveProjectWithProgress(c.path, false);
        ASSERT_TRUE(waitSaves(1));
        EXPECT_FALSE(lastSaveOk_);
        // Each failed save gives exactly one message, with the path filled in.
        EXPECT_EQ(messages_, QStringList{c.told.arg(c.path)});
        EXPECT_FALSE(busy_);
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(readAll(c.kept), old);
        }
    }
    // The failed saves left the link, its missing target and the FIFO as they were.
    EXPECT_TRUE(QFileInfo(path("link.pro")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("gone.pro")));
    struct stat pipe {};
    ASSERT_EQ(::lstat(QFile::encodeName(path("pipe.pro")).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
}

TEST_F(ProjectSessionTest, TheCloseSaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    QDir().mkpath(path("ro"));
    const QString file = path("ro/wall.pro");
    const QByteArray old = utf16File(QStringLiteral("[Record]\r\nValue=old\r\n"));
    ASSERT_TRUE(writeAll(file, old));
    record_->value = QStringLiteral("new");
    {
        // The folder is read-only only inside this block.
        testing_support::ReadOnlyFolder readOnly(path("ro"));
        EXPECT_FALSE(session_->SaveAtShutdown(file));
    }
    EXPECT_EQ(readAll(file), old);
    // Besides keeping the old contents, the failed close save leaves no other file in the folder.
    EXPECT_EQ(QDir(path("ro")).entryList(QDir::Files), QStringList{QStringLiteral("wall.pro")});
}

TEST_F(ProjectSessionTest, TheCloseSaveWaitsForQueuedSavesAndThenWritesItsOwn)
{
    record_->value = QStringLiteral("queued");
    session_->SaveProjectWithProgress(path("queued.pro"), false);
    record_->value = QStringLiteral("at close");
    // SaveAtShutdown blocks until the queued save has written "queued", then writes its own copy,
    // taken at this call.
    EXPECT_TRUE(session_->SaveAtShutdown(path("close.pro")));
    EXPECT_EQ(readAll(path("queued.pro")), utf16File(QStringLiteral("[Record]\r\nValue=queued\r\n")));
    EXPECT_EQ(readAll(path("close.pro")), utf16File(QStringLiteral("[Record]\r\nValue=at close\r\n")));
    // Nothing more is taken after the close.
    session_->SaveProjectWithProgress(path("late.pro"), false);
    EXPECT_FALSE(QFile::exists(path("late.pro")));
}

TEST_F(ProjectSessionTest, FullLoadResetsThenAppliesAndEndsTheBusyState)
{
    ASSERT_TRUE(writeAll(path("a.pro"), utf16File(QStringLiteral("[Record]\r\nValue=loaded\r\n"))));
    record_->value = QStringLiteral("before");
    session_->LoadProject(path("a.pro"), QStringLiteral("Opening the file..."));
    // LoadProject sets the busy state at once, before its job has run.
    EXPECT_TRUE(busy_);
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(record_->value, QStringLiteral("loaded"));
    // A full load resets the model once before applying, emits the loaded signal once, and with
    // the link down sends nothing.
    EXPECT_EQ(resets_, 1);
    EXPECT_EQ(loadedSignals_, 1);
    EXPECT_EQ(exchanges_, 0);
    EXPECT_FALSE(busy_);
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ProjectSessionTest, AnUnreadableFileChangesNothing)
{
    record_->value = QStringLiteral("before");
    // For a missing file the section is never applied and the model never reset; one message is
    // shown and the busy state ends.
    session_->LoadProject(path("missing.pro"), QStringLiteral("Opening the file..."));
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(record_->value, QStringLiteral("before"));
    EXPECT_EQ(record_->applied, 0);
    EXPECT_EQ(resets_, 0);
    EXPECT_EQ(loadedSignals_, 0);
    EXPECT_FALSE(busy_);
    EXPECT_EQ(messages_.size(), 1);
}

TEST_F(ProjectSessionTest, SkippedEntriesAreLoggedAndTold)
{
    // The unknown key Bogus is skipped while Value is still applied; the message counts one
    // skipped part and the log names the section and the key.
    ASSERT_TRUE(writeAll(path("a.pro"), utf16File(QStringLiteral("[Record]\r\nValue=x\r\nBogus=1\r\n"))));
    session_->LoadProject(path("a.pro"), QString());
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(record_->value, QStringLiteral("x"));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("1 part")));
    EXPECT_TRUE(log_.join(u'\n').contains(QStringLiteral("Record: unknown key Bogus")));
}

// LoadProjectWithProgress never resets the model; it tells the processor, with shown set to true,
// only when linked and the file was read.
TEST_F(ProjectSessionTest, LoadWithProgressTellsTheProcessorOnlyWhenLinked)
{
    ASSERT_TRUE(writeAll(path("scene.sce"), utf16File(QStringLiteral("[Record]\r\nValue=s\r\n"))));
    struct Case {
        bool linked;
        QString file;
        int exchanges;
        int applied;
    };
    // The load's display ends with it: an exchange the load opens shows its own.
    const Case cases[] = {
        {true, path("scene.sce"), 1, 1},  // the exchange takes the display over
        {false, path("scene.sce"), 0, 1}, // link down: never left disabled
        {true, path("gone.sce"), 0, 0},   // unreadable: nothing sent, busy ends
    };
    for (const Case &c : cases) {
        linked_ = c.linked;
        exchanges_ = 0;
        exchangeShown_ = false;
        record_->applied = 0;
        // busy_ is cleared before each case, so the check after the call proves this call set it.
        busy_ = false;
        session_->LoadProjectWithProgress(c.file);
        EXPECT_TRUE(busy_);
        ASSERT_TRUE(waitLoad());
        EXPECT_EQ(exchanges_, c.exchanges) << c.linked;
        EXPECT_EQ(exchangeShown_, c.exchanges > 0) << c.linked;
        EXPECT_FALSE(busy_) << c.linked;
        EXPECT_EQ(record_->applied, c.applied);
        EXPECT_EQ(resets_, 0);
    }
    EXPECT_EQ(busyTexts_.last(), QStringLiteral("Loading..."));
}

TEST_F(ProjectSessionTest, AFailedSaveAsKeepsThePreviousProjectCurrent)
{
    // The failed save passes true, yet the project made current beforehand stays current.
    SetCurrentProjectFile(path("old.pro"));
    record_->value = QStringLiteral("new");
    session_->SaveProjectWithProgress(path("missing-folder/x.pro"), true);
    ASSERT_TRUE(waitSaves(1));
    EXPECT_FALSE(lastSaveOk_);
    EXPECT_EQ(CurrentProjectFile(), path("old.pro"));
    ASSERT_EQ(messages_.size(), 1);
    // There was no file: nothing was "kept as it was".
    EXPECT_EQ(messages_[0], QStringLiteral("The project could not be saved to %1: its folder does not exist.")
                                .arg(path("missing-folder/x.pro")));
}

// Files no load can read: each ends the load with a message, at once, and
// is marked not to be written over at the close without asking.
TEST_F(ProjectSessionTest, FilesThatCannotBeReadEndTheLoadWithAMessage)
{
    // A FIFO, a link to it, a folder and a 1 GiB file: each must end the load with the ReadFailed
    // message and leave the record unchanged.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo.pro")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("fifo.pro"), path("link-to-fifo.pro")));
    QDir().mkpath(path("folder.pro"));
    // A gibibyte without writing one: the file is sparse.
    {
        QFile huge(path("huge.pro"));
        // resize extends the file to 1 << 30 = 1073741824 bytes without writing them.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
    }
    for (const char *name : {"fifo.pro", "link-to-fifo.pro", "folder.pro", "huge.pro"}) {
        messages_.clear();
        record_->value = QStringLiteral("before");
        session_->LoadProject(path(name), QStringLiteral("Opening the file..."));
        ASSERT_TRUE(waitLoad()) << name;
        EXPECT_EQ(messages_, QStringList{ProjectTexts::ReadFailed(path(name))}) << name;
        EXPECT_EQ(record_->value, QStringLiteral("before")) << name;
        EXPECT_FALSE(busy_);
        // Each of these paths is then marked as read incompletely.
        EXPECT_TRUE(session_->ReadIncompletely(path(name))) << name;
    }
    // The load did not change the huge file.
    EXPECT_EQ(QFileInfo(path("huge.pro")).size(), qint64(1) << 30);
}

TEST_F(ProjectSessionTest, TheCloseDuringAStuckJobEndsAndWritesNothing)
{
    // A job that a file system that does not answer would hold.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(jobs_.Post([&entered, released] {
        entered.set_value();
        released.wait();
    }));
    entered.get_future().wait();
    ASSERT_TRUE(writeAll(path("a.pro"), utf16File(QStringLiteral("[Record]\r\nValue=old\r\n"))));
    session_->LoadProject(path("a.pro"), QStringLiteral("Opening the file..."));
    // With a 20 ms close wait the close save gives up on the stuck queue, returns false, writes
    // nothing and logs that a job is still running.
    session_->SetCloseWait(std::chrono::milliseconds(20));
    record_->value = QStringLiteral("at close");
    EXPECT_FALSE(session_->SaveAtShutdown(path("a.pro")));
    EXPECT_EQ(readAll(path("a.pro")), utf16File(QStringLiteral("[Record]\r\nValue=old\r\n")));
    EXPECT_TRUE(log_.join(u'\n').contains(QStringLiteral("still running")));
    // The session goes while the job still holds the queue; its answer then
    // goes nowhere.
    session_.reset();
    release.set_value();
    jobs_.Drain();
}

// The close comes after the load read its file but before the window thread
// applied what it read (the session ended right after the start): the model
// is still the one from before, and saved it would replace the project.
TEST_F(ProjectSessionTest, TheCloseBeforeALoadWasAppliedWritesNothing)
{
    const QByteArray old = utf16File(QStringLiteral("[Record]\r\nValue=old\r\n"));
    ASSERT_TRUE(writeAll(path("a.pro"), old));
    record_->value = QStringLiteral("before the load");
    session_->LoadProject(path("a.pro"), QStringLiteral("Opening the file..."));
    // Drain runs the read job, but its result reaches the session only through this thread's event
    // loop, which has not run, so the load stays unapplied.
    jobs_.Drain(); // read; its answer waits for this thread's events
    EXPECT_FALSE(session_->SaveAtShutdown(path("a.pro")));
    EXPECT_EQ(readAll(path("a.pro")), old);
    EXPECT_TRUE(log_.join(u'\n').contains(QStringLiteral("its load had not ended")));
}

// Once the load is applied the close saves as ever.
TEST_F(ProjectSessionTest, TheCloseAfterALoadWasAppliedSaves)
{
    ASSERT_TRUE(writeAll(path("a.pro"), utf16File(QStringLiteral("[Record]\r\nValue=old\r\n"))));
    session_->LoadProject(path("a.pro"), QStringLiteral("Opening the file..."));
    // waitLoad runs the event loop, which delivers and applies the load; only then does the close
    // save write.
    ASSERT_TRUE(waitLoad());
    record_->value = QStringLiteral("at close");
    EXPECT_TRUE(session_->SaveAtShutdown(path("a.pro")));
    EXPECT_EQ(readAll(path("a.pro")), utf16File(QStringLiteral("[Record]\r\nValue=at close\r\n")));
}

// A damaged file loads what it can, says so once, and is marked not to be
// written over at the close without asking; a later good save lifts that.
TEST_F(ProjectSessionTest, ADamagedFileIsToldAndGuarded)
{
    struct Case {
        const char *file;
        QString text;
        const char *logged;
    };
    // A file cut off mid-line and a line of 100000 characters, above the 4095 limit, each still
    // load the Value=x that follows or precedes the damage.
    const Case cases[] = {
        {"cut.pro", QStringLiteral("[Record]\r\nValue=x\r\nBog"), "ends in the middle of a line"},
        // Its first part must not count as the first value.
        {"long.pro", QStringLiteral("[Record]\r\nValue=") + QString(100000, QLatin1Char('v'))
                         + QStringLiteral("\r\nValue=x\r\n"),
         "a line of more than 4095 characters left out"},
    };
    // Each case loads, expects one "is damaged" message and its log line, then checks that a good
    // save to the same path clears the ReadIncompletely mark.
    for (const Case &c : cases) {
        messages_.clear();
        log_.clear();
        record_->value.clear();
        ASSERT_TRUE(writeAll(path(c.file), utf16File(c.text)));
        session_->LoadProject(path(c.file), QString());
        ASSERT_TRUE(waitLoad()) << c.file;
        EXPECT_EQ(record_->value, QStringLiteral("x")) << c.file;
        ASSERT_EQ(messages_.size(), 1) << c.file;
        EXPECT_TRUE(messages_[0].contains(QStringLiteral("is damaged"))) << c.file;
        EXPECT_TRUE(log_.join(u'\n').contains(QString::fromUtf8(c.logged))) << c.file;
        EXPECT_TRUE(session_->ReadIncompletely(path(c.file))) << c.file;
        session_->SaveProjectWithProgress(path(c.file), true);
        ASSERT_TRUE(waitSaves(1)) << c.file;
        EXPECT_FALSE(session_->ReadIncompletely(path(c.file))) << c.file;
    }
}

TEST_F(ProjectSessionTest, AFloodOfSkippedEntriesLogsAFewAndCounts)
{
    // 50001 [Record] sections: the first is applied and the 50000 repeats are skipped.
    QString text = QStringLiteral("[Record]\r\nValue=x\r\n");
    constexpr int kRepeats = 50000;
    for (int i = 0; i < kRepeats; ++i)
        text += QStringLiteral("[Record]\r\nValue=y\r\n");
    ASSERT_TRUE(writeAll(path("flood.pro"), utf16File(text)));
    session_->LoadProject(path("flood.pro"), QString());
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(record_->value, QStringLiteral("x"));
    ASSERT_EQ(messages_.size(), 1);
    // The one message carries the full skipped count.
    EXPECT_TRUE(messages_[0].contains(QString::number(kRepeats)));
    // One log entry of a few lines, however many were skipped.
    const QString logged = log_.join(u'\n');
    EXPECT_LT(logged.size(), 2000);
    // The log lists ProjectLoadReport::kExamples entries and counts the rest as "and N more".
    EXPECT_TRUE(logged.contains(QStringLiteral("and %1 more").arg(kRepeats - ProjectLoadReport::kExamples)));
}

} // namespace
} // namespace slate
