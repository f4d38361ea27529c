// The scene list in project files: written only into the current project,
// read back on an open with bad names dropped, and the scene files brought
// over once by a save under a new name.
#include "ProjectTestSupport.h"
#include "device/JobQueue.h"
#include "projects/ProjectSession.h"
#include "projects/SceneListSection.h"
#include "shell/ProjectFile.h"

#include "device/files/TextFile.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace slate {
namespace {

struct SceneListSectionTest : ::testing::Test {
    QTemporaryDir root;
    QStringList names;
    QStringList applied;
    int applies = 0;
    ProjectSectionRegistry registry;
    QStringList messages;
    JobQueue jobs;
    ShownLayout layout;
    std::unique_ptr<ProjectSession> session;

    void SetUp() override
    {
        registry.Register(std::make_shared<SceneListSection>([this] { return names; },
                                                             [this](const QStringList &read) {
                                                                 applied = read;
                                                                 ++applies;
                                                             }));
        ProjectSessionHooks hooks;
        hooks.message = [this](const QString &text) { messages << text; };
        session = std::make_unique<ProjectSession>(registry, jobs, layout, hooks);
        SetCurrentProjectFile({});
        SetLastProjectFile({});
    }
    void TearDown() override
    {
        SetCurrentProjectFile({});
        SetLastProjectFile({});
    }

    QString file(const QString &relative) const
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        return path;
    }
    bool save(const QString &path, bool setCurrent)
    {
        QSignalSpy done(session.get(), &ProjectSession::saveFinished);
        session->SaveProjectWithProgress(path, setCurrent);
        return done.wait(5000) && done.first().at(1).toBool();
    }
    bool open(const QString &path)
    {
        QSignalSpy done(session.get(), &ProjectSession::loadFinished);
        SetCurrentProjectFile(path);
        session->LoadProject(path, QStringLiteral("Opening"));
        return done.wait(5000) && done.first().at(1).toBool();
    }
    QString text(const QString &path) const
    {
        const QByteArray bytes = test::readAll(path);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    }
};

TEST_F(SceneListSectionTest, SaveAsCopiesTheScenesOnceAndAnOpenAfterItCopiesNothing)
{
    const QString a = file(QStringLiteral("a/a.pro"));
    names = {QStringLiteral("Hall"), QStringLiteral("Stage")};
    ASSERT_TRUE(test::writeAll(file(QStringLiteral("a/Hall.sce")), "hall"));
    ASSERT_TRUE(test::writeAll(file(QStringLiteral("a/Stage.sce")), "stage"));
    ASSERT_TRUE(save(a, true));
    // A preset or scene file gets no scene list.
    ASSERT_TRUE(save(file(QStringLiteral("Preset3.ini")), false));
    EXPECT_FALSE(text(root.filePath(QStringLiteral("Preset3.ini"))).contains(QStringLiteral("Scene-")));
    EXPECT_TRUE(text(a).contains(QStringLiteral("[Scene-1]\r\nFilePath=") + root.filePath(QStringLiteral("a/Stage.sce"))
                                 + QStringLiteral("\r\nFileName=Stage\r\n")));

    // "Save Project" under a new name: the scene files come along.
    const QString b = file(QStringLiteral("b/b.pro"));
    SetLastProjectFile(a);
    ASSERT_TRUE(save(b, true));
    EXPECT_EQ(test::readAll(root.filePath(QStringLiteral("b/Hall.sce"))), QByteArray("hall"));
    EXPECT_EQ(test::readAll(root.filePath(QStringLiteral("b/Stage.sce"))), QByteArray("stage"));
    EXPECT_TRUE(LastProjectFile().isEmpty());

    // Another project opened and saved: a's scenes never land over its own.
    const QString c = file(QStringLiteral("c/c.pro"));
    ASSERT_TRUE(test::writeAll(c, test::utf16File(QStringLiteral("[Scene-0]\r\nFileName=Hall\r\n"))));
    ASSERT_TRUE(test::writeAll(file(QStringLiteral("c/Hall.sce")), "c's own hall"));
    ASSERT_TRUE(open(c));
    EXPECT_EQ(applied, QStringList{QStringLiteral("Hall")});
    names = applied;
    ASSERT_TRUE(save(c, true));
    EXPECT_EQ(test::readAll(root.filePath(QStringLiteral("c/Hall.sce"))), QByteArray("c's own hall"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("c/Stage.sce"))));
}

TEST_F(SceneListSectionTest, AnOpenReadsTheListBySectionNumberAndDropsUnsafeNames)
{
    const QString p = file(QStringLiteral("p/p.pro"));
    ASSERT_TRUE(test::writeAll(p, test::utf16File(QStringLiteral("[Scene-2]\r\nFilePath=x\\Back.sce\r\nFileName=Back\r\n"
                                                                 "[Scene-0]\r\nFilePath=C:\\walls\\Front.sce\r\n"
                                                                 "[Scene-1]\r\nFileName=../../etc/x\r\n"
                                                                 "[Scene-3]\r\nFileName=back\r\n"
                                                                 "[Scene-120]\r\nFileName=Far\r\n"))));
    ASSERT_TRUE(open(p));
    EXPECT_EQ(applied, (QStringList{QStringLiteral("Front"), QStringLiteral("Back")}));
    EXPECT_EQ(messages.size(), 1); // the two dropped sections, told once
    // A scene or preset laid over the model leaves the list alone.
    const int before = applies;
    QSignalSpy done(session.get(), &ProjectSession::loadFinished);
    bool opened = false;
    session->ReloadProject(p, [&opened](bool ok) { opened = ok; });
    ASSERT_TRUE(done.wait(5000));
    EXPECT_TRUE(opened);
    EXPECT_EQ(applies, before);
}

// Scenes that are not plain files of a project's size: a pipe that no one
// writes, a link to an endless device, a file too large for a project. None
// is copied, none holds the save, and the plain scene beside them still is.
TEST_F(SceneListSectionTest, SaveAsCopiesOnlyPlainScenesOfAProjectsSize)
{
    const QString a = file(QStringLiteral("a/a.pro"));
    const QString b = file(QStringLiteral("b/b.pro"));
    ASSERT_EQ(mkfifo(QFile::encodeName(file(QStringLiteral("a/Pipe.sce"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file(QStringLiteral("a/Zero.sce"))));
    {
        // Sparse: nothing of its size is written.
        QFile huge(file(QStringLiteral("a/Huge.sce")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kMaxTextFileBytes + 1));
    }
    ASSERT_TRUE(test::writeAll(file(QStringLiteral("a/Hall.sce")), "hall"));
    const QStringList scenes = {QStringLiteral("Pipe"), QStringLiteral("Zero"), QStringLiteral("Huge"),
                                QStringLiteral("Hall")};

    EXPECT_EQ(CopySceneFiles(a, b, scenes), scenes.first(3));
    for (const QString &name : scenes.first(3))
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("b/") + name + QStringLiteral(".sce")))) << name.toStdString();
    EXPECT_EQ(test::readAll(root.filePath(QStringLiteral("b/Hall.sce"))), QByteArray("hall"));

    // Through the save itself, which still writes the project.
    names = scenes;
    SetLastProjectFile(a);
    const QString c = file(QStringLiteral("c/c.pro"));
    ASSERT_TRUE(save(c, true));
    EXPECT_TRUE(text(c).contains(QStringLiteral("FileName=Pipe")));
    EXPECT_EQ(test::readAll(root.filePath(QStringLiteral("c/Hall.sce"))), QByteArray("hall"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("c/Zero.sce"))));
}

} // namespace
} // namespace slate
