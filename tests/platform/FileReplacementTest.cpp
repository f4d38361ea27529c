// Files replaced whole through a temporary of the program's own, and the
// clean-up that removes only what killed writes left.
#include "platform/FileReplacement.h"

#include "support/LeftFiles.h"
#include "support/StoppedWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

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
        {"Info.ini" + marker + "999999", true},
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

// Names up to the folder's limit, however long their characters: each file
// is replaced, through a temporary whose name fits the folder and is whole
// characters; files that share a long start get temporaries of their own;
// and what a killed write of one left is removed at its next write, while a
// write of it still at work keeps its temporary.
TEST_F(FileReplacementTest, EveryNameAFolderTakesCanBeReplaced)
{
    const auto named = [](const QString &start, qsizetype bytes) {
        QString name = start;
        while (QFile::encodeName(name).size() + 4 < bytes)
            name += QLatin1Char('a');
        return name + QStringLiteral(".pro");
    };
    const QString chinese(82, QChar(0x5899)); // 246 bytes
    const QStringList names = {
        named({}, 231), named({}, 232), named({}, 248), named({}, 255),
        chinese + QStringLiteral(".pro"),
        QString(77, QChar(0x5899)) + QStringLiteral(".pro"),
        QString(83, QChar(0x5899)) + QStringLiteral(".p"), // 251 bytes
        QStringLiteral("a") + chinese + QStringLiteral(".pro"), // the cut falls inside a character
        QStringLiteral("ab") + chinese + QStringLiteral(".pro"),
    };
    std::set<QString> temporaries;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString file = path(name);
        ASSERT_TRUE(test::Leave(file));
        QString seen;
        SetBeforeReplaceHook([&seen](const QString &temporary) { seen = temporary; });
        const bool replaced = Replace(file, "new");
        SetBeforeReplaceHook({});
        ASSERT_TRUE(replaced);
        EXPECT_EQ(Read(file), "new");
        const QByteArray seenName = QFile::encodeName(QFileInfo(seen).fileName());
        EXPECT_LE(seenName.size(), 255);
        EXPECT_EQ(QFile::encodeName(QFile::decodeName(seenName)), seenName); // whole characters
        EXPECT_TRUE(temporaries.insert(seen).second);

        test::HeldWrite stillWriting(file);
        ASSERT_FALSE(stillWriting.Temporary().isEmpty());
        const QString killed = test::LeaveUnheldTemporary(file);
        ASSERT_FALSE(killed.isEmpty());
        EXPECT_NE(killed, stillWriting.Temporary());
        ASSERT_TRUE(Replace(file, "again"));
        EXPECT_FALSE(QFileInfo::exists(killed));
        EXPECT_TRUE(QFileInfo::exists(stillWriting.Temporary()));
        EXPECT_TRUE(stillWriting.Release());
        ASSERT_TRUE(QFile::remove(file));
    }
    EXPECT_TRUE(Entries().isEmpty());
}

// A file whose mode lets nobody write it is the operator's choice, for every
// account: it is refused and stays as it was, root or not.
TEST_F(FileReplacementTest, AReadOnlyFileIsRefusedAndKept)
{
    const struct {
        mode_t mode;
        bool replaced;
    } cases[] = {{0444, false}, {0400, false}, {0, false}, {0200, true}, {0644, true}, {0464, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const QString file = path("Hall.pro");
        ASSERT_TRUE(test::Leave(file));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        FileReplacement replacement(file);
        const bool replaced = replacement.Open() && replacement.Write("new") && replacement.Commit();
        EXPECT_EQ(replaced, c.replaced);
        if (!c.replaced) {
            EXPECT_EQ(replacement.Failure().kind, FileWriteFailure::Kind::ReadOnly);
            EXPECT_EQ(Mode(file), c.mode);
        }
        EXPECT_EQ(Read(file), c.replaced ? "new" : "left");
        EXPECT_EQ(Entries(), QStringList{"Hall.pro"});
        ASSERT_TRUE(QFile::remove(file));
    }
}

// A link in the file's place is written through: its target is replaced
// beside itself, keeping its permissions, and the link stays. A link that
// leads to no file is refused and says so.
TEST_F(FileReplacementTest, ALinkIsWrittenThroughToItsTarget)
{
    ASSERT_TRUE(QDir().mkpath(path("shared")));
    ASSERT_TRUE(QDir().mkpath(path("walls")));
    const QString target = path("shared/Hall.pro");
    ASSERT_TRUE(test::Leave(target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = path("walls/Hall.pro");
    ASSERT_TRUE(QFile::link(target, link));
    // A link to the link: written through both.
    ASSERT_TRUE(QFile::link(link, path("walls/Hall2.pro")));
    for (const QString &written : {link, path("walls/Hall2.pro")}) {
        ASSERT_TRUE(Replace(written, written.toUtf8()));
        EXPECT_EQ(Read(target), written.toUtf8());
        EXPECT_EQ(Mode(target), mode_t(0640));
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
        EXPECT_EQ(QDir(path("shared")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"Hall.pro"});
        EXPECT_EQ(QDir(path("walls")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{"Hall.pro", "Hall2.pro"}));
    }

    ASSERT_TRUE(QFile::link(path("shared/gone.pro"), path("walls/gone.pro")));
    ASSERT_TRUE(QFile::link(path("walls/loop2.pro"), path("walls/loop1.pro")));
    ASSERT_TRUE(QFile::link(path("walls/loop1.pro"), path("walls/loop2.pro")));
    for (const char *name : {"walls/gone.pro", "walls/loop1.pro"}) {
        SCOPED_TRACE(name);
        FileReplacement replacement(path(name));
        EXPECT_FALSE(replacement.Open());
        EXPECT_EQ(replacement.Failure().kind, FileWriteFailure::Kind::BrokenLink);
        EXPECT_TRUE(QFileInfo(path(name)).isSymLink());
    }
    EXPECT_FALSE(QFileInfo::exists(path("shared/gone.pro")));
}

// In a sticky folder anyone may write, a link another account left is not
// followed: it could aim the save at any file the saver may write. The
// saver's own link there is.
TEST_F(FileReplacementTest, ALinkAnotherAccountLeftInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another account needs root";
    ASSERT_TRUE(QDir().mkpath(path("shared")));
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    const QString target = path("settings.ini");
    ASSERT_TRUE(test::Leave(target));
    const QByteArray before = Read(target);
    const struct {
        const char *name;
        uid_t owner;
        bool followed;
    } cases[] = {{"shared/foreign.pro", 4321, false}, {"shared/own.pro", ::geteuid(), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::link(target, path(c.name)));
        ASSERT_EQ(::lchown(QFile::encodeName(path(c.name)).constData(), c.owner, gid_t(-1)), 0);
        FileReplacement replacement(path(c.name));
        const bool opened = replacement.Open() && replacement.Write("new") && replacement.Commit();
        EXPECT_EQ(opened, c.followed);
        EXPECT_EQ(Read(target), c.followed ? QByteArray("new") : before);
        if (!c.followed)
            EXPECT_EQ(replacement.Failure().kind, FileWriteFailure::Kind::ForeignLink);
        EXPECT_TRUE(QFileInfo(path(c.name)).isSymLink());
    }
}

// The replaced file stays whose it was: its owner and group where the
// system lets the program give them (root), its group where the saver is in
// it.
TEST_F(FileReplacementTest, TheFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file away";
    const QString file = path("Hall.pro");
    ASSERT_TRUE(test::Leave(file));
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);
    ASSERT_TRUE(Replace(file, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, uid_t(4321));
    EXPECT_EQ(info.st_gid, gid_t(8765));
    EXPECT_EQ(Mode(file), mode_t(0664));
    EXPECT_EQ(Read(file), "new");
}

} // namespace
