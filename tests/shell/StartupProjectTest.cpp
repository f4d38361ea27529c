/*
 * Tests ResolveStartupProject, which takes the last project's path, the program folder and a date,
 * and returns the project path to use, whether to load it, and any last project it could not find.
 * Each test works in its own temporary folder, and the fixed date makes the dated path
 * predictable.
 */
#include "shell/StartupProject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace slate;

TEST(StartupProject, WithoutALastProjectADatedPathIsNamedAndNothingLoaded)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // An empty last path with the date 2026-03-05 gives Project/2026-03-05/2026-03-05.pro under
    // the folder: the dated folder is made, but the project file is not.
    const auto project = ResolveStartupProject({}, folder, QDate(2026, 3, 5));
    EXPECT_EQ(project.path, folder + "Project/2026-03-05/2026-03-05.pro");
    EXPECT_FALSE(project.load);
    EXPECT_TRUE(QDir(folder + "Project/2026-03-05").exists());
    EXPECT_FALSE(QFile::exists(project.path));
}

// A last project that is not there is named for the operator; nothing is
// made for it, and a dated project begins instead.
TEST(StartupProject, AMissingLastProjectIsNamedAndNothingIsMadeForIt)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/gone/show.pro";
    const auto project = ResolveStartupProject(path, dir.path() + "/", QDate(2026, 3, 5));
    EXPECT_EQ(project.lastMissing, path);
    EXPECT_EQ(project.path, dir.path() + "/Project/2026-03-05/2026-03-05.pro");
    EXPECT_FALSE(project.load);
    // Nothing is made for the missing project, not even its parent folder.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/gone"));
}

TEST(StartupProject, AnExistingLastProjectIsLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/show.pro";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }
    const auto project = ResolveStartupProject(path, dir.path() + "/", QDate(2026, 3, 5));
    EXPECT_TRUE(project.load);
    EXPECT_EQ(project.path, path);
    EXPECT_TRUE(project.lastMissing.isEmpty());
    // The file is read back after resolving to show that an existing project is neither rewritten
    // nor truncated.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("content"));
}
