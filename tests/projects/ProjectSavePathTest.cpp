/*
 * Checks ProjectCommands::ProjectSavePath, which turns a chosen file path into the path a project
 * is saved to, and reports each step through a log callback. A new project gets a folder named
 * after the file, up to its first dot, which is created only when missing; a file that already
 * exists is saved over where it was chosen.
 */
#include "projects/ProjectCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

TEST(ProjectSavePathTest, ANewProjectGetsAFolderNamedAfterIt)
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QFile existing(root + QStringLiteral("Old.pro"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QDir().mkpath(root + QStringLiteral("Kept"));
    struct Case {
        QString chosen;
        QString path;
        QStringList log;
    };
    // "CreateDirect" appears only where the folder had to be made; the existing Old.pro gives no
    // log lines at all.
    const Case cases[] = {
        {"Hall.pro", "Hall/Hall.pro", {"", "Hall", "Hall/", "CreateDirect", "Hall/", "Hall/Hall.pro"}},
        {"Show.v2.pro", "Show/Show.v2.pro",
         {"", "Show", "Show/", "CreateDirect", "Show/", "Show/Show.v2.pro"}},
        {"Kept.pro", "Kept/Kept.pro", {"", "Kept", "Kept/", "Kept/Kept.pro"}}, // the folder was there
        {"Old.pro", "Old.pro", {}},                                         // saved over, as chosen
    };
    for (const Case &c : cases) {
        QStringList log;
        const QString path = ProjectCommands::ProjectSavePath(root + c.chosen, [&log, &root](const QString &line) {
            // The root prefix is cut from each logged line so the expected logs can be written
            // relative to the folder.
            log << (line.startsWith(root) ? line.mid(root.size()) : line);
        });
        EXPECT_EQ(path, root + c.path) << c.chosen.toStdString();
        QStringList expected;
        for (const QString &line : c.log)
            expected << line;
        EXPECT_EQ(log, expected) << c.chosen.toStdString();
        // In every case the folder of the returned path exists once the call returns.
        EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    }
}

} // namespace
} // namespace slate
