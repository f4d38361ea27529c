#include "shell/DefaultFiles.h"
#include "support/StoppedWrites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace slate;

// The shipped files land inside the folder however it is written, and an
// operator's edited copy stays as it is.
TEST(DefaultFiles, LandInsideTheFolderWithOrWithoutItsSlashAndKeepEditedCopies)
{
    for (const bool slash : {false, true}) {
        SCOPED_TRACE(slash ? "with the slash" : "without the slash");
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString edited = folder + QStringLiteral("/Defaults.ini");
        {
            QFile file(edited);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[camera]\nuser=operator\n");
        }
        const DefaultFilesResult result = InstallDefaultFiles(slash ? folder + QLatin1Char('/') : folder);
        EXPECT_TRUE(result.failed.isEmpty()) << result.failed.join(QLatin1Char(' ')).toStdString();
        ASSERT_FALSE(result.copied.isEmpty());
        for (const QString &relative : result.copied)
            EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + relative)) << relative.toStdString();
        EXPECT_FALSE(result.copied.contains(QStringLiteral("Defaults.ini")));
        QFile file(edited);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("[camera]\nuser=operator\n"));
        // Nothing beside the folder.
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("home")});
    }
}

// The copies are written as every file of the program is: what a copy cut
// off by a kill left beside its file goes at the next copy.
TEST(DefaultFiles, ACopyRemovesWhatAKilledCopyLeft)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Language"))));
    const QString english = folder.filePath(QStringLiteral("Language/English.ini"));
    const QString killed = test::LeaveUnheldTemporary(english);
    ASSERT_FALSE(killed.isEmpty());
    ASSERT_TRUE(QFile::remove(english));
    const DefaultFilesResult result = InstallDefaultFiles(folder.path());
    EXPECT_TRUE(result.copied.contains(QStringLiteral("Language/English.ini")));
    EXPECT_FALSE(QFile::exists(killed));
}
