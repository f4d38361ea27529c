// Files replaced whole through a temporary of the program's own, and the
// clean-up that removes only what killed writes left.
#include "platform/FileReplacement.h"

#include "platform/FileAccount.h"

#include "support/FileAccessAs.h"
#include "support/LeftFiles.h"
#include "support/StoppedWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <pwd.h>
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
    // The temporary name a write of file may take in place n, of eight.
    static QString Slot(const QString &file, int n)
    {
        return file + QStringLiteral(".orrin-slate-save-") + QString::number(n).rightJustified(6, u'0');
    }
    // How a save names an account: by its name, else its number.
    static QString AccountOf(uid_t account)
    {
        const struct passwd *entry = ::getpwuid(account);
        return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(account);
    }
    static bool Own(const QString &file, uid_t owner, mode_t mode)
    {
        const QByteArray native = QFile::encodeName(file);
        return ::chown(native.constData(), owner, owner) == 0 && ::chmod(native.constData(), mode) == 0;
    }
    // What killed writes of file left at all eight names, as owner left them.
    static bool LeaveAtEveryName(const QString &file, uid_t owner, mode_t mode)
    {
        for (int n = 0; n < 8; ++n)
            if (!test::Leave(Slot(file, n)) || !Own(Slot(file, n), owner, mode))
                return false;
        return true;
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

// Two clean-ups meet the name a killed write left. The one that has found
// it still at its name and is about to remove it must not remove the
// temporary another write made there meanwhile: one clean-up at a time
// holds a left name, and the other write takes another name.
TEST_F(FileReplacementTest, ACleanUpNeverRemovesTheTemporaryAnotherWriteMadeAtItsName)
{
    const QString file = path("Hall.pro");
    ASSERT_TRUE(test::Leave(file));
    const QString left = test::LeaveUnheldTemporary(file);
    ASSERT_EQ(left, Slot(file, 0));

    std::promise<void> reached;
    std::promise<void> gate;
    const std::shared_future<void> go = gate.get_future().share();
    bool heldWritten = false;
    std::thread heldCleanUp([&] {
        bool once = false;
        SetCleanUpHook([&](const QString &temporary) {
            if (temporary != left || std::exchange(once, true))
                return;
            reached.set_value();
            go.wait();
        });
        heldWritten = Replace(file, "held");
        SetCleanUpHook({});
    });
    const bool held = reached.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    bool opened = false;
    FileReplacement other(file);
    if (held)
        opened = other.Open() && other.Write("other");
    gate.set_value();
    heldCleanUp.join();
    ASSERT_TRUE(held);
    ASSERT_TRUE(opened) << other.ErrorString().toStdString();
    EXPECT_TRUE(heldWritten);
    EXPECT_TRUE(other.Commit()) << other.ErrorString().toStdString();
    EXPECT_EQ(Read(file), "other");
    EXPECT_EQ(Entries(), QStringList{"Hall.pro"});
}

// Eight writers replace one file at once, each many times: every write
// replaces it whole, and nothing stays beside it.
TEST_F(FileReplacementTest, EightWritersOfOneFileAtOnceEachReplaceItWhole)
{
    constexpr int kWriters = 8;
    constexpr int kWrites = 40;
    const QString file = path("Hall.pro");
    std::promise<void> start;
    const std::shared_future<void> go = start.get_future().share();
    std::mutex failuresLock;
    QStringList failures;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            const QByteArray content(4096, char('a' + w));
            go.wait();
            for (int i = 0; i < kWrites; ++i) {
                FileReplacement replacement(file);
                if (!(replacement.Open() && replacement.Write(content) && replacement.Commit())) {
                    std::lock_guard lock(failuresLock);
                    failures << replacement.ErrorString();
                }
            }
        });
    start.set_value();
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failed, first: " << failures.value(0).toStdString();
    const QByteArray written = Read(file);
    ASSERT_EQ(written.size(), 4096);
    EXPECT_EQ(written, QByteArray(4096, written[0]));
    EXPECT_EQ(Entries(), QStringList{"Hall.pro"});
}

// Another write's clean-up meets a temporary made and not yet locked, takes
// it for a left one and removes it (as the eight writers above meet now and
// then): the write whose temporary went takes a name again and replaces the
// file whole.
TEST_F(FileReplacementTest, AWriteWhoseTemporaryACleanUpRemovedTakesANameAgain)
{
    const QString file = path("Hall.pro");
    ASSERT_TRUE(test::Leave(file));
    QStringList removed;
    bool once = false;
    SetTemporaryMadeHook([&](const QString &temporary) {
        if (std::exchange(once, true))
            return;
        std::thread cleanUp([&] {
            SetCleanUpHook([&](const QString &left) { removed << left; });
            (void)RemoveLeftTemporaries(file);
            SetCleanUpHook({});
        });
        cleanUp.join();
        EXPECT_FALSE(QFileInfo::exists(temporary));
    });
    const bool written = Replace(file, "new");
    SetTemporaryMadeHook({});
    ASSERT_EQ(removed, QStringList{Slot(file, 0)});
    EXPECT_TRUE(written);
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(Entries(), QStringList{"Hall.pro"});
}

// A name that is not the program's kind of file is passed over; when every
// name is taken so, the save says what is in the way, not that other saves
// are at work, unless one is.
TEST_F(FileReplacementTest, NamesNoWriteHoldsThatCannotBeRemovedArePassedOverAndTold)
{
    const QString file = path("Hall.pro");
    const struct {
        const char *what;
        int inTheWay; // folders at the first names
        bool writeAtWork; // and a write of it at work
        FileWriteFailure::Kind refused;
    } cases[] = {
        {"every name", 8, false, FileWriteFailure::Kind::NamesTaken},
        {"all but one", 7, false, FileWriteFailure::Kind::None},
        {"all but the one a write holds", 7, true, FileWriteFailure::Kind::Busy},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::Leave(file));
        for (int n = 0; n < c.inTheWay; ++n)
            ASSERT_TRUE(QDir().mkpath(Slot(file, n)));
        std::optional<test::HeldWrite> atWork;
        if (c.writeAtWork) {
            atWork.emplace(file);
            ASSERT_EQ(atWork->Temporary(), Slot(file, 7));
        }
        FileReplacement replacement(file);
        const bool replaced = replacement.Open() && replacement.Write("new") && replacement.Commit();
        EXPECT_EQ(replaced, c.refused == FileWriteFailure::Kind::None);
        EXPECT_EQ(replacement.Failure().kind, c.refused);
        EXPECT_EQ(Read(file), replaced ? "new" : "left");
        if (c.refused == FileWriteFailure::Kind::NamesTaken) {
            EXPECT_EQ(replacement.Failure().name, QFileInfo(Slot(file, 0)).fileName());
        }
        if (atWork) {
            EXPECT_TRUE(atWork->Release());
        }
        for (int n = 0; n < c.inTheWay; ++n)
            ASSERT_TRUE(QDir().rmdir(Slot(file, n)));
        EXPECT_EQ(Entries(), QStringList{"Hall.pro"});
    }
}

// What killed saves of an operator's write-only project left is theirs to
// remove; what another account left in a shared folder anyone may write is
// not, and a save that finds only such names says so.
TEST_F(FileReplacementTest, KilledSavesOfAWriteOnlyFileGoAndAnotherAccountsNamesAreTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as other accounts needs root";
    constexpr uid_t kOperator = 4321;
    constexpr uid_t kOther = 1234;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);

    ASSERT_TRUE(QDir().mkpath(path("own")));
    ASSERT_TRUE(Own(path("own"), kOperator, 0755));
    const QString project = path("own/Hall.pro");
    ASSERT_TRUE(test::Leave(project));
    ASSERT_TRUE(Own(project, kOperator, 0200));
    ASSERT_TRUE(LeaveAtEveryName(project, kOperator, 0200));
    {
        testing_support::FileAccessAs asOperator(kOperator, kOperator);
        FileReplacement replacement(project);
        EXPECT_TRUE(replacement.Open() && replacement.Write("new") && replacement.Commit())
            << replacement.ErrorString().toStdString();
    }
    EXPECT_EQ(Read(project), "new");
    EXPECT_EQ(Mode(project), mode_t(0200));
    EXPECT_EQ(QDir(path("own")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"Hall.pro"});

    ASSERT_TRUE(QDir().mkpath(path("shared")));
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    const QString shared = path("shared/Hall.pro");
    ASSERT_TRUE(test::Leave(shared));
    ASSERT_TRUE(Own(shared, kOperator, 0644));
    ASSERT_TRUE(LeaveAtEveryName(shared, kOther, 0600));
    {
        testing_support::FileAccessAs asOperator(kOperator, kOperator);
        FileReplacement replacement(shared);
        EXPECT_FALSE(replacement.Open());
        EXPECT_EQ(replacement.Failure().kind, FileWriteFailure::Kind::NamesTaken);
        EXPECT_EQ(replacement.Failure().name, QFileInfo(Slot(shared, 0)).fileName());
    }
    EXPECT_EQ(Read(shared), "left");
    for (int n = 0; n < 8; ++n)
        EXPECT_TRUE(QFileInfo::exists(Slot(shared, n))) << n;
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

// A folder or a named pipe in the file's place is never replaced: the save
// says what has the name, and whose it is when it is another account's (a
// pipe the program may not write was called read-only; one it may write was
// removed for the file).
TEST_F(FileReplacementTest, WhatIsNoFileIsKeptAndToldWhatAndWhoseItIs)
{
    using What = FileWriteFailure::What;
    constexpr uid_t kOperator = 4321;
    constexpr uid_t kOther = 1234;
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const struct {
        const char *name;
        mode_t type;
        uid_t owner; // the operator's when not root
        What what;
    } cases[] = {
        {"a folder", S_IFDIR, kOperator, What::Folder},
        {"a pipe", S_IFIFO, kOperator, What::Pipe},
        {"another account's pipe", S_IFIFO, kOther, What::Pipe},
        {"another account's folder", S_IFDIR, kOther, What::Folder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != kOperator && !root)
            continue; // giving a file to another account needs root
        const QString file = path("Hall.pro");
        const QByteArray native = QFile::encodeName(file);
        ASSERT_EQ(c.type == S_IFDIR ? ::mkdir(native.constData(), 0755) : ::mkfifo(native.constData(), 0644), 0);
        if (root)
            ASSERT_EQ(::chown(native.constData(), c.owner, c.owner), 0);
        FileWriteFailure failure;
        {
            testing_support::FileAccessAs asOperator(kOperator, kOperator);
            FileReplacement replacement(file);
            EXPECT_FALSE(replacement.Open() && replacement.Write("new") && replacement.Commit());
            failure = replacement.Failure();
        }
        EXPECT_EQ(failure.kind, FileWriteFailure::Kind::NotAFile);
        EXPECT_EQ(failure.what, c.what);
        EXPECT_EQ(failure.owner, c.owner == kOperator ? QString() : AccountOf(c.owner));
        struct stat info {};
        ASSERT_EQ(::lstat(native.constData(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        EXPECT_EQ(Entries(), QStringList{"Hall.pro"});
        ASSERT_EQ(c.type == S_IFDIR ? ::rmdir(native.constData()) : ::unlink(native.constData()), 0);
    }
}

// Another account's file in a sticky folder anyone may write can be written
// but not replaced by anyone but its owner: the save says whose it is, not
// "Operation not permitted", and the file and the folder stay as they were.
// Outside such a folder the same file is replaced.
TEST_F(FileReplacementTest, AnotherAccountsFileInASharedFolderIsToldWhoseItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as other accounts needs root";
    constexpr uid_t kOperator = 4321;
    constexpr uid_t kOther = 1234;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const struct {
        const char *folder;
        mode_t mode;
        bool replaced;
    } cases[] = {{"shared", 01777, false}, {"open", 0777, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(QDir().mkpath(path(c.folder)));
        ASSERT_EQ(::chmod(QFile::encodeName(path(c.folder)).constData(), c.mode), 0);
        const QString file = path(QString::fromLatin1(c.folder) + "/Hall.pro");
        ASSERT_TRUE(test::Leave(file));
        ASSERT_TRUE(Own(file, kOther, 0666));
        testing_support::FileAccessAs asOperator(kOperator, kOperator);
        FileReplacement replacement(file);
        EXPECT_EQ(replacement.Open() && replacement.Write("new") && replacement.Commit(), c.replaced);
        EXPECT_EQ(Read(file), c.replaced ? "new" : "left");
        EXPECT_EQ(QDir(path(c.folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"Hall.pro"});
        if (!c.replaced) {
            EXPECT_EQ(replacement.Failure().kind, FileWriteFailure::Kind::ForeignFile);
            EXPECT_EQ(replacement.Failure().owner, AccountOf(kOther));
        }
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

    // Relative links, and a folder link on the way, lead where the system
    // would take them.
    const auto linkAs = [](const QByteArray &target, const QString &link) {
        return ::symlink(target.constData(), QFile::encodeName(link).constData()) == 0;
    };
    ASSERT_TRUE(linkAs("../shared/Hall.pro", path("walls/up.pro")));
    ASSERT_TRUE(linkAs("../shared", path("walls/folder")));
    ASSERT_TRUE(linkAs("folder/../walls/up.pro", path("walls/around.pro"))); // ".." of where folder leads
    for (const QString &written : {path("walls/up.pro"), path("walls/folder/Hall.pro"), path("walls/around.pro")}) {
        SCOPED_TRACE(written.toStdString());
        ASSERT_TRUE(Replace(written, written.toUtf8()));
        EXPECT_EQ(Read(target), written.toUtf8());
        EXPECT_EQ(QDir(path("shared")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"Hall.pro"});
    }

    ASSERT_TRUE(QFile::link(path("shared/gone.pro"), path("walls/gone.pro")));
    ASSERT_TRUE(linkAs("../else/none.pro", path("walls/D.pro")));
    ASSERT_TRUE(linkAs("up.pro/x", path("walls/through.pro")));
    ASSERT_TRUE(QFile::link(path("walls/loop2.pro"), path("walls/loop1.pro")));
    ASSERT_TRUE(QFile::link(path("walls/loop1.pro"), path("walls/loop2.pro")));
    for (const char *name : {"walls/gone.pro", "walls/D.pro", "walls/through.pro", "walls/loop1.pro"}) {
        SCOPED_TRACE(name);
        FileReplacement replacement(path(name));
        EXPECT_FALSE(replacement.Open());
        EXPECT_EQ(replacement.Failure().kind, FileWriteFailure::Kind::BrokenLink);
        EXPECT_TRUE(QFileInfo(path(name)).isSymLink());
    }
    EXPECT_FALSE(QFileInfo::exists(path("shared/gone.pro")));
    EXPECT_FALSE(QFileInfo::exists(path("else")));
}

// In a sticky folder anyone may write, a link another account left is not
// followed, wherever it stands on the way to the file: it could aim the save
// at any file the saver may write. The saver's own links there are, and so
// are another account's links in a folder not shared so.
TEST_F(FileReplacementTest, ALinkAnotherAccountLeftInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another account needs root";
    ASSERT_TRUE(QDir().mkpath(path("shared")));
    ASSERT_TRUE(QDir().mkpath(path("walls")));
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    const QString target = path("settings.ini");
    ASSERT_TRUE(test::Leave(target));
    const QByteArray before = Read(target);
    const struct {
        const char *link;
        QString to;
        uid_t owner;
    } links[] = {
        {"shared/foreign.pro", target, 4321},
        {"shared/own.pro", target, ::geteuid()},
        {"walls/mine.pro", path("shared/foreign.pro"), ::geteuid()},
        {"shared/theirs", dir.path(), 4321},
        {"shared/ours", dir.path(), ::geteuid()},
        {"walls/theirs", dir.path(), 4321},
    };
    for (const auto &l : links) {
        ASSERT_TRUE(QFile::link(l.to, path(l.link))) << l.link;
        ASSERT_EQ(::lchown(QFile::encodeName(path(l.link)).constData(), l.owner, gid_t(-1)), 0) << l.link;
    }
    const struct {
        const char *written;
        bool followed;
    } cases[] = {
        {"shared/foreign.pro", false},
        {"shared/own.pro", true},
        {"walls/mine.pro", false},          // the operator's link to another account's
        {"shared/theirs/settings.ini", false}, // through another account's folder link
        {"shared/ours/settings.ini", true},
        {"walls/theirs/settings.ini", true}, // a folder only its owner writes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        FileReplacement replacement(path(c.written));
        const bool written = replacement.Open() && replacement.Write(c.written) && replacement.Commit();
        EXPECT_EQ(written, c.followed);
        EXPECT_EQ(Read(target), c.followed ? QByteArray(c.written) : before);
        if (!c.followed) {
            EXPECT_EQ(replacement.Failure().kind, FileWriteFailure::Kind::ForeignLink);
        }
        ASSERT_TRUE(test::Leave(target));
    }
    for (const auto &l : links)
        EXPECT_TRUE(QFileInfo(path(l.link)).isSymLink()) << l.link;
}

// Run as root (as scripts/run starts it), every refusal about another
// account's file, link or folder says whose it is; and root keeps off them
// as that account's other users must: it does not replace its file in a
// sticky folder (one root owns, as /tmp, too), removes none of its files at
// the temporary names, and writes in its folder only where the folder's
// mode lets others. The file and the folder stay as they were.
TEST_F(FileReplacementTest, AsRootEveryRefusalSaysWhoseItIsAndTheirFilesStay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as other accounts needs root";
    constexpr uid_t kOther = 1234;
    using Kind = FileWriteFailure::Kind;
    const auto native = [](const QString &file) { return QFile::encodeName(file); };
    enum class Setup { ForeignLink, ReadOnly, NamesTaken, BrokenLink, Folder, Sticky };
    const struct {
        const char *name;
        Setup setup;
        mode_t folderMode;
        bool folderTheirs;
        Kind refused;
    } cases[] = {
        {"its link in a shared folder", Setup::ForeignLink, 01777, false, Kind::ForeignLink},
        {"its read-only file", Setup::ReadOnly, 0755, false, Kind::ReadOnly},
        {"its files at the eight names", Setup::NamesTaken, 0755, false, Kind::NamesTaken},
        {"its link to nothing", Setup::BrokenLink, 0755, false, Kind::BrokenLink},
        {"its folder", Setup::Folder, 0755, true, Kind::System},
        {"its folder nobody may write", Setup::Folder, 0555, true, Kind::System},
        {"its file in a sticky folder root owns", Setup::Sticky, 01777, false, Kind::ForeignFile},
        {"its file in its sticky folder", Setup::Sticky, 01777, true, Kind::ForeignFile},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QStringLiteral("case%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + "/Hall.pro";
        const QString elsewhere = path(QStringLiteral("elsewhere%1.pro").arg(n));
        ASSERT_TRUE(test::Leave(elsewhere));
        switch (c.setup) {
        case Setup::ForeignLink:
        case Setup::BrokenLink:
            ASSERT_TRUE(QFile::link(c.setup == Setup::ForeignLink ? elsewhere : folder + "/gone.pro", file));
            ASSERT_EQ(::lchown(native(file).constData(), kOther, kOther), 0);
            break;
        case Setup::ReadOnly:
        case Setup::Sticky:
            ASSERT_TRUE(test::Leave(file));
            ASSERT_TRUE(Own(file, kOther, c.setup == Setup::ReadOnly ? 0444 : 0666));
            break;
        case Setup::NamesTaken:
            ASSERT_TRUE(test::Leave(file));
            ASSERT_TRUE(LeaveAtEveryName(file, kOther, 0600));
            break;
        case Setup::Folder:
            ASSERT_TRUE(test::Leave(file));
            ASSERT_TRUE(Own(file, kOther, 0666));
            break;
        }
        ASSERT_EQ(::chmod(native(folder).constData(), c.folderMode), 0);
        if (c.folderTheirs)
            ASSERT_EQ(::chown(native(folder).constData(), kOther, kOther), 0);
        const QStringList before =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        FileReplacement replacement(file);
        EXPECT_FALSE(replacement.Open() && replacement.Write("new") && replacement.Commit());
        EXPECT_EQ(replacement.Failure().kind, c.refused);
        EXPECT_EQ(replacement.Failure().owner, AccountOf(kOther));
        EXPECT_TRUE(replacement.ErrorString().contains(AccountOf(kOther))) << replacement.ErrorString().toStdString();
        if (c.refused == Kind::System) {
            EXPECT_EQ(replacement.Failure().error, EACCES);
        }
        // Nor does the start-up's clean-up take anything of theirs.
        (void)RemoveLeftTemporariesIn(folder);
        (void)RemoveLeftTemporaries(file);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  before);
        if (c.setup != Setup::BrokenLink && c.setup != Setup::NamesTaken)
            EXPECT_EQ(Read(file), "left");
        EXPECT_EQ(Read(elsewhere), "left");
        EXPECT_EQ(MakeFolders(folder + "/Sub"), c.setup != Setup::Folder);
        ::chmod(native(folder).constData(), 0755);
    }
}

// Root's own temporaries that a killed write left beside another account's
// ones are removed, as a save's and the start-up's clean-ups find them;
// theirs stay.
TEST_F(FileReplacementTest, AsRootTheCleanUpRemovesOnlyTheProgramsOwnAccountsTemporaries)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as other accounts needs root";
    constexpr uid_t kOther = 1234;
    const QString file = path("Hall.pro");
    ASSERT_TRUE(test::Leave(file));
    ASSERT_TRUE(test::Leave(Slot(file, 0)));
    ASSERT_TRUE(Own(Slot(file, 0), kOther, 0600));
    ASSERT_TRUE(test::Leave(Slot(file, 1)));
    ASSERT_TRUE(test::Leave(path("Foyer.pro.orrin-slate-save-000003")));
    ASSERT_TRUE(Own(path("Foyer.pro.orrin-slate-save-000003"), kOther, 0600));
    ASSERT_TRUE(test::Leave(path("Foyer.pro.orrin-slate-save-000004")));
    EXPECT_EQ(RemoveLeftTemporariesIn(dir.path()), 2);
    EXPECT_EQ(Entries(), (QStringList{"Foyer.pro.orrin-slate-save-000003", "Hall.pro", "Hall.pro.orrin-slate-save-000000"}));
    ASSERT_TRUE(Replace(file, "new"));
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(Entries(), (QStringList{"Foyer.pro.orrin-slate-save-000003", "Hall.pro", "Hall.pro.orrin-slate-save-000000"}));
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
