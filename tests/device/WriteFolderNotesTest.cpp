// Where the program's writes were under way, kept in the settings before each
// folder's first write, so that the next start-up looks there and nowhere
// else.
#include "device/files/WriteFolderNotes.h"

#include "device/files/Profile.h"
#include "device/files/TextFile.h"
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace slate;

namespace {

struct WriteFolderNotesTest : ::testing::Test {
    QTemporaryDir dir;
    QString settings = dir.filePath("Info.ini");

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath("walls/Hall")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
        ASSERT_TRUE(TextFile::WriteBytes(settings, "[Setting]\r\nLanguage=English\r\n"));
    }
    void TearDown() override { platform::SetWriteFolderHook({}); }
    // The program's hook, as its services set it.
    static void Hook(const std::shared_ptr<WriteFolderNotes> &notes)
    {
        platform::SetWriteFolderHook([notes](const QString &folder) { notes->Note(folder); });
    }
};

// Each folder is noted once, on the disk before its first write replaces a
// file there; the settings' own folder is not (the start-up looks there
// anyway), and the other settings stay.
TEST_F(WriteFolderNotesTest, AFolderIsNotedBeforeItsFirstWriteReplacesAFile)
{
    const auto notes = std::make_shared<WriteFolderNotes>(settings);
    Hook(notes);
    QStringList notedThen;
    platform::SetBeforeReplaceHook(
        [&](const QString &) { notedThen = WriteFolderNotes::Read(settings); });
    const QString hall = dir.filePath("walls/Hall");
    ASSERT_TRUE(TextFile::WriteBytes(hall + "/Hall.pro", "x"));
    platform::SetBeforeReplaceHook({});
    EXPECT_EQ(notedThen, QStringList{hall});
    ASSERT_TRUE(TextFile::WriteBytes(hall + "/Sk1.sce", "x"));
    ASSERT_TRUE(TextFile::WriteBytes(dir.filePath("userPre.ini"), "x"));
    ASSERT_TRUE(TextFile::WriteBytes(dir.filePath("elsewhere/nightly.smfx"), "x"));
    EXPECT_EQ(WriteFolderNotes::Read(settings), (QStringList{hall, dir.filePath("elsewhere")}));
    EXPECT_TRUE(ReadProfileString(settings, u"Setting", u"Language") == "English");

    // The next run finds them; once it has cleaned them they go, but for a
    // folder it writes in again itself.
    platform::SetWriteFolderHook({});
    const auto next = std::make_shared<WriteFolderNotes>(settings);
    EXPECT_EQ(next->Earlier(), (QStringList{hall, dir.filePath("elsewhere")}));
    Hook(next);
    ASSERT_TRUE(TextFile::WriteBytes(dir.filePath("elsewhere/nightly.smfx"), "y"));
    next->Cleaned(next->Earlier());
    EXPECT_TRUE(next->Earlier().isEmpty());
    EXPECT_EQ(WriteFolderNotes::Read(settings), QStringList{dir.filePath("elsewhere")});
}

} // namespace
