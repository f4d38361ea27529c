#include "ProjectTestSupport.h"
#include "projects/ProjectSession.h"
#include "shell/ProjectFile.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

using test::readAll;
using test::RecordSection;
using test::utf16File;
using test::writeAll;

class ProjectSessionTest : public ::testing::Test {
protected:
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
        hooks.sendProjectLoaded = [this] { ++exchanges_; };
        hooks.resetAll = [this] { ++resets_; };
        hooks.projectLoaded = [this] { ++loadedSignals_; };
        hooks.log = [this](const QString &line) { log_ << line; };
        session_ = std::make_unique<ProjectSession>(registry_, jobs_, std::move(hooks));
    }
    void TearDown() override { SetCurrentProjectFile({}); }

    QString path(const QString &name) const { return dir_.filePath(name); }

    bool waitSaves(int count)
    {
        QSignalSpy spy(session_.get(), &ProjectSession::saveFinished);
        while (spy.count() < count) {
            if (!spy.wait(5000))
                return false;
        }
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
    std::unique_ptr<ProjectSession> session_;
    bool busy_ = false;
    bool linked_ = false;
    bool lastSaveOk_ = false;
    QStringList busyTexts_, messages_, log_;
    int exchanges_ = 0, resets_ = 0, loadedSignals_ = 0;
};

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
    EXPECT_EQ(busyTexts_, QStringList{QStringLiteral("Saving the file...")});
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ProjectSessionTest, SavesAskedWhileOneRunsAreEachWrittenToTheirOwnPath)
{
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

TEST_F(ProjectSessionTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    // The file in place is a link: it is not written through, and what it
    // points to stays as it was.
    const QByteArray old = utf16File(QStringLiteral("[Record]\r\nValue=old\r\n"));
    ASSERT_TRUE(writeAll(path("target.pro"), old));
    ASSERT_TRUE(QFile::link(path("target.pro"), path("link.pro")));
    struct Case {
        QString path;
        QString kept;
    };
    const Case cases[] = {{path("link.pro"), path("target.pro")},
                          {path("missing-folder/x.pro"), QString()}};
    for (const Case &c : cases) {
        messages_.clear();
        record_->value = QStringLiteral("new");
        session_->SaveProjectWithProgress(c.path, false);
        ASSERT_TRUE(waitSaves(1));
        EXPECT_FALSE(lastSaveOk_);
        ASSERT_EQ(messages_.size(), 1);
        EXPECT_TRUE(messages_[0].contains(c.path));
        EXPECT_FALSE(busy_);
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(readAll(c.kept), old);
        }
    }
}

TEST_F(ProjectSessionTest, TheCloseSaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    QDir().mkpath(path("ro"));
    const QString file = path("ro/wall.pro");
    const QByteArray old = utf16File(QStringLiteral("[Record]\r\nValue=old\r\n"));
    ASSERT_TRUE(writeAll(file, old));
    record_->value = QStringLiteral("new");
    {
        testing_support::ReadOnlyFolder readOnly(path("ro"));
        EXPECT_FALSE(session_->SaveAtShutdown(file));
    }
    EXPECT_EQ(readAll(file), old);
    EXPECT_EQ(QDir(path("ro")).entryList(QDir::Files), QStringList{QStringLiteral("wall.pro")});
}

TEST_F(ProjectSessionTest, TheCloseSaveWaitsForQueuedSavesAndThenWritesItsOwn)
{
    record_->value = QStringLiteral("queued");
    session_->SaveProjectWithProgress(path("queued.pro"), false);
    record_->value = QStringLiteral("at close");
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
    EXPECT_TRUE(busy_);
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(record_->value, QStringLiteral("loaded"));
    EXPECT_EQ(resets_, 1);
    EXPECT_EQ(loadedSignals_, 1);
    EXPECT_EQ(exchanges_, 0);
    EXPECT_FALSE(busy_);
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ProjectSessionTest, AnUnreadableFileChangesNothing)
{
    record_->value = QStringLiteral("before");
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
    ASSERT_TRUE(writeAll(path("a.pro"), utf16File(QStringLiteral("[Record]\r\nValue=x\r\nBogus=1\r\n"))));
    session_->LoadProject(path("a.pro"), QString());
    ASSERT_TRUE(waitLoad());
    EXPECT_EQ(record_->value, QStringLiteral("x"));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("1 part")));
    EXPECT_TRUE(log_.join(u'\n').contains(QStringLiteral("Record: unknown key Bogus")));
}

TEST_F(ProjectSessionTest, LoadWithProgressTellsTheProcessorOnlyWhenLinked)
{
    ASSERT_TRUE(writeAll(path("scene.sce"), utf16File(QStringLiteral("[Record]\r\nValue=s\r\n"))));
    struct Case {
        bool linked;
        QString file;
        int exchanges;
        bool busyAfter;
        int applied;
    };
    const Case cases[] = {
        {true, path("scene.sce"), 1, true, 1},  // the exchange's end ends the busy state
        {false, path("scene.sce"), 0, false, 1}, // link down: never left disabled
        {true, path("gone.sce"), 0, false, 0},   // unreadable: nothing sent, busy ends
    };
    for (const Case &c : cases) {
        linked_ = c.linked;
        exchanges_ = 0;
        record_->applied = 0;
        busy_ = false;
        session_->LoadProjectWithProgress(c.file);
        EXPECT_TRUE(busy_);
        ASSERT_TRUE(waitLoad());
        EXPECT_EQ(exchanges_, c.exchanges) << c.linked;
        EXPECT_EQ(busy_, c.busyAfter) << c.linked;
        EXPECT_EQ(record_->applied, c.applied);
        EXPECT_EQ(resets_, 0);
    }
    EXPECT_EQ(busyTexts_.last(), QStringLiteral("Loading..."));
}

} // namespace
} // namespace slate
