// Where the operator's files live: the folder they chose, a portable install
// that already holds them beside the program, and otherwise the user's data
// folder, never the folder of a program just built.
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace slate::platform;

namespace {

bool isWritableFolderHere(const QString &folder)
{
    setProgramFolder(folder);
    const bool writable = isProgramFolderWritable();
    setProgramFolder({});
    return writable;
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(ProgramFolder, OverrideEndsInSeparatorAndCanBeReset)
{
    QTemporaryDir dir;
    QTemporaryDir chosen;
    setProgramFolder(dir.path());
    EXPECT_EQ(programFolder(), dir.path() + "/");
    // Resolved again from the environment: the operator's choice, never a real home.
    const QByteArray before = qgetenv("ORRIN_SLATE_HOME");
    qputenv("ORRIN_SLATE_HOME", chosen.path().toLocal8Bit());
    setProgramFolder({});
    EXPECT_EQ(programFolder(), chosen.path() + "/");
    setProgramFolder({});
    if (before.isNull())
        qunsetenv("ORRIN_SLATE_HOME");
    else
        qputenv("ORRIN_SLATE_HOME", before);
    EXPECT_FALSE(executableFolder().isEmpty());
}

TEST(ProgramFolder, TheOperatorsFilesStayOutOfTheProgramsFolderUnlessAlreadyThere)
{
    enum class Where { Chosen, BesideProgram, DataHome, DefaultDataHome };
    enum class DataHome { Unset, Absolute, Relative };
    const struct Case {
        const char *name;
        bool chosen;       // ORRIN_SLATE_HOME set
        bool infoBeside;   // an Info.ini beside the program already
        DataHome dataHome; // XDG_DATA_HOME
        Where expected;
        bool theirs = false; // the program's folder another account's, mode 555 (root only)
    } cases[] = {
        {"a program just built", false, false, DataHome::Unset, Where::DefaultDataHome},
        {"a program just built, XDG_DATA_HOME set", false, false, DataHome::Absolute, Where::DataHome},
        {"a relative XDG_DATA_HOME is none", false, false, DataHome::Relative, Where::DefaultDataHome},
        {"a portable install", false, true, DataHome::Absolute, Where::BesideProgram},
        // Used read-only, and said so at start: the settings there are the operator's.
        {"a portable install this account may not write", false, true, DataHome::Absolute, Where::BesideProgram, true},
        {"ORRIN_SLATE_HOME", true, false, DataHome::Absolute, Where::Chosen},
        {"ORRIN_SLATE_HOME over a portable install", true, true, DataHome::Unset, Where::Chosen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.theirs && ::geteuid() != 0)
            continue; // giving a folder to another account needs root
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString program = root.filePath("app");
        ASSERT_TRUE(QDir().mkpath(program));
        if (c.infoBeside) {
            QFile info(program + "/Info.ini");
            ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        }
        if (c.theirs) {
            ASSERT_EQ(::chown(QFile::encodeName(program).constData(), 1234, 1234), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0555), 0);
        }
        const QStringList besideBefore = Entries(program);
        ProgramFolderPlaces places;
        places.executable = program + "/";
        places.home = root.filePath("home");
        if (c.chosen)
            places.chosen = root.filePath("chosen");
        if (c.dataHome == DataHome::Absolute)
            places.dataHome = root.filePath("data");
        else if (c.dataHome == DataHome::Relative)
            places.dataHome = "data";

        const QString folder = ResolveProgramFolder(places);

        const QString expected = c.expected == Where::Chosen          ? root.filePath("chosen/")
                                 : c.expected == Where::BesideProgram ? program + "/"
                                 : c.expected == Where::DataHome      ? root.filePath("data/orrin-slate/")
                                                                      : root.filePath("home/.local/share/orrin-slate/");
        EXPECT_EQ(folder.toStdString(), expected.toStdString());
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(Entries(program), besideBefore);
        EXPECT_EQ(isWritableFolderHere(folder), !c.theirs);
        if (c.theirs) {
            EXPECT_FALSE(QFileInfo::exists(root.filePath("data")));
            ::chmod(QFile::encodeName(program).constData(), 0755);
        }
    }
}
