// Files replaced whole through a temporary of the program's own, and the
// clean-up that removes only what killed writes left.
#include "platform/FileReplacement.h"

#include "support/LeftFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace slate;
using namespace slate::platform;

namespace {

struct FileReplacementTest : ::testing::Test {
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    static QByteArray Read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }
    static mode_t Mode(const QString &file)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
    static bool Replace(const QString &file, const QByteArray &bytes,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt)
    {
        FileReplacement replacement(file);
        return replacement.Open(permissions) && replacement.Write(bytes) && replacement.Commit();
    }
};

TEST_F(FileReplacementTest, TheFileIsReplacedWholeAndNothingStaysBesideIt)
{
    ASSERT_TRUE(test::Leave(path("Hall.pro")));
    ASSERT_TRUE(Replace(path("Hall.pro"), "new content"));
    EXPECT_EQ(Read(path("Hall.pro")), "new content");
    EXPECT_EQ(Entries(), QStringList{"Hall.pro"});
}

// A write that does not reach its end leaves the old file and no temporary.
TEST_F(FileReplacementTest, AWriteNotCommittedKeepsTheOldFile)
{
    ASSERT_TRUE(test::Leave(path("Hall.pro")));
    {
        FileReplacement replacement(path("Hall.pro"));
        ASSERT_TRUE(replacement.Open());
        ASSERT_TRUE(replacement.Write("half"));
        EXPECT_TRUE(QFileInfo::exists(replacement.TemporaryPath()));
    }
    EXPECT_EQ(Read(path("Hall.pro")), "left");
    EXPECT_EQ(Entries(), QStringList{"Hall.pro"});

    FileReplacement nowhere(path("no/such/folder/Hall.pro"));
    EXPECT_FALSE(nowhere.Open());
    EXPECT_FALSE(nowhere.ErrorString().isEmpty());
    FileReplacement folder(dir.path());
    EXPECT_FALSE(folder.Open());
}

TEST_F(FileReplacementTest, TheNewFileGetsTheChosenOrTheOldPermissions)
{
    // What a new file gets without a choice: the usual permissions.
    QFile usual(path("usual"));
    ASSERT_TRUE(usual.open(QIODevice::WriteOnly));
    usual.close();
    const struct {
        const char *what;
        mode_t before; // 0: no file yet
        std::optional<QFileDevice::Permissions> chosen;
        mode_t after;
    } cases[] = {
        {"a new file", 0, std::nullopt, Mode(path("usual"))},
        {"an old file's kept", 0640, std::nullopt, 0640},
        {"chosen over the old", 0644, QFileDevice::ReadOwner | QFileDevice::WriteOwner, 0600},
        {"chosen for a new file", 0, QFileDevice::ReadOwner | QFileDevice::WriteOwner, 0600},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("file%1").arg(++n));
        if (c.before) {
            ASSERT_TRUE(test::Leave(file));
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.before), 0);
        }
        ASSERT_TRUE(Replace(file, "x", c.chosen)) << c.what;
        EXPECT_EQ(Mode(file), c.after) << c.what;
    }
}

// Only the program's own temporaries of that file go, and only those no
// write holds: whatever else is named like them stays.
TEST_F(FileReplacementTest, TheCleanUpRemovesOnlyTemporariesNoWriteHolds)
{
    const QString file = path("Info.ini");
    ASSERT_TRUE(test::Leave(file));
    FileReplacement stillWriting(file);
    ASSERT_TRUE(stillWriting.Open());
    ASSERT_TRUE(stillWriting.Write("new"));

    const QString marker = QStringLiteral(".orrin-slate-save-");
    struct Case {
        QString name;
        bool removed;
    };
    std::vector<Case> cases = {
        {"Info.ini" + marker + "a1B2c3", true}, // its write was killed: nobody holds it
        {"Info.ini" + marker + "000000", true},
        {"Info.ini" + marker + "a1B2c", false},
        {"Info.ini" + marker + "a1B2c34", false},
        {"Info.ini" + marker + "a1-2c3", false},
        {"Other.ini" + marker + "a1B2c3", false},
        {"info.ini" + marker + "a1B2c3", false},
        {"Info.ini" + marker, false},
    };
    for (const QString &ending : test::OperatorCopyEndings())
        cases.push_back({"Info.ini" + ending, false});
    for (const Case &c : cases)
        ASSERT_TRUE(test::Leave(path(c.name))) << c.name.toStdString();
    // Named like a temporary, but no file of the program's: a link (to the
    // file itself), a folder, a pipe nothing writes to.
    const QString link = path("Info.ini" + marker + "LiNk00");
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(QDir().mkpath(path("Info.ini" + marker + "FoLdEr")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("Info.ini" + marker + "PiPe00")).constData(), 0600), 0);

    EXPECT_EQ(RemoveLeftTemporaries(file), 2);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(path(c.name)), !c.removed) << c.name.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(file), "left");
    EXPECT_TRUE(QFileInfo(path("Info.ini" + marker + "FoLdEr")).isDir());
    EXPECT_TRUE(QFileInfo::exists(path("Info.ini" + marker + "PiPe00")));

    // The write still at work kept its temporary and ends as it should.
    EXPECT_TRUE(QFileInfo::exists(stillWriting.TemporaryPath()));
    ASSERT_TRUE(stillWriting.Commit());
    EXPECT_EQ(Read(file), "new");
}

// A write of the same file from another thread meets the first one's
// temporary still being written: it leaves it, and both end whole.
TEST_F(FileReplacementTest, TwoWritesOfOneFileLeaveEachOthersTemporary)
{
    const QString file = path("Hall.pro");
    FileReplacement first(file);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(first.Write("first"));
    ASSERT_TRUE(Replace(file, "second"));
    EXPECT_EQ(Read(file), "second");
    ASSERT_TRUE(QFileInfo::exists(first.TemporaryPath()));
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(Read(file), "first");
    EXPECT_EQ(Entries(), QStringList{"Hall.pro"});
}

// The seam tests hold a write at: the content is in the temporary, the file
// is still the old one.
TEST_F(FileReplacementTest, TheHookRunsWithTheContentInTheTemporaryBeforeTheReplace)
{
    const QString file = path("Hall.pro");
    ASSERT_TRUE(test::Leave(file));
    QByteArray seen;
    QByteArray fileThen;
    SetBeforeReplaceHook([&](const QString &temporary) {
        seen = Read(temporary);
        fileThen = Read(file);
    });
    const bool replaced = Replace(file, "new");
    SetBeforeReplaceHook({});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(seen, "new");
    EXPECT_EQ(fileThen, "left");
    EXPECT_EQ(Read(file), "new");
}

} // namespace
