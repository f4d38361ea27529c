// The scene list against a real project folder: every change keeps the scene
// files and the project's "Scene-%d" sections in step, and no name can reach
// a file outside the folder.
#include "ProjectTestSupport.h"
#include "device/files/Profile.h"
#include "projects/SceneList.h"
#include "projects/SceneNames.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

// Each test gets a fresh SceneList whose hooks record what it tells, count its questions and write
// scene files into a temporary show folder beside a project file.
struct SceneListTest : ::testing::Test {
    QTemporaryDir root;
    QString project;
    SceneList list;
    QStringList messages;
    QStringList saved;
    // Returned by the confirm hook, so a test can answer No to a delete; questions counts how
    // often the list asked.
    bool answer = true;
    int questions = 0;

    void SetUp() override
    {
        QDir(root.path()).mkpath(QStringLiteral("show"));
        project = root.filePath(QStringLiteral("show/show.pro"));
        // The project starts with a non-scene section so the delete test can check that rewriting
        // the Scene-%d sections leaves it alone.
        ASSERT_TRUE(test::writeAll(project, test::utf16File(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n"))));
        SceneListHooks &hooks = list.Hooks();
        // Read through this lambda on each call, so clearing project later makes the list see no
        // project at all.
        hooks.projectFile = [this] { return project; };
        hooks.message = [this](const QString &text) { messages << text; };
        hooks.confirm = [this](const QString &) {
            ++questions;
            return answer;
        };
        // The save writes the file at once, as the worker would later.
        hooks.saveScene = [this](const QString &path) {
            saved << path;
            test::writeAll(path, test::utf16File(QStringLiteral("[Record]\r\nValue=") + path + "\r\n"));
        };
    }

    // Every file under the temporary root, with its size.
    QStringList listing() const
    {
        QStringList files;
        // Hidden and system entries are included and the result is sorted, so two snapshots match
        // only if no file anywhere under the root was created, removed or resized.
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            files << it.filePath() + QStringLiteral(" %1").arg(it.fileInfo().size());
        }
        files.sort();
        return files;
    }

    QString sceneValue(int n, const char *key) const
    {
        return ReadProfileString(project, QStringLiteral("Scene-%1").arg(n), QString::fromLatin1(key),
                                 QStringLiteral("<none>"));
    }
    QString scene(const QString &name) const { return root.filePath(QStringLiteral("show/") + name + ".sce"); }
};

TEST_F(SceneListTest, AddRenameDeleteKeepFilesAndSectionsInStep)
{
    ASSERT_TRUE(list.Add(QStringLiteral("Hall")));
    ASSERT_TRUE(list.Add(QStringLiteral("Lobby")));
    ASSERT_TRUE(list.Add(QStringLiteral("Stage")));
    // The newest scene becomes the selection: after three adds it is index 2.
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_EQ(saved, (QStringList{scene("Hall"), scene("Lobby"), scene("Stage")}));
    EXPECT_EQ(sceneValue(1, "FileName"), QStringLiteral("Lobby"));
    EXPECT_EQ(sceneValue(1, "FilePath"), scene("Lobby"));

    ASSERT_TRUE(list.Rename(1, QStringLiteral("Foyer")));
    EXPECT_FALSE(QFileInfo::exists(scene("Lobby")));
    EXPECT_TRUE(QFileInfo::exists(scene("Foyer")));
    EXPECT_EQ(sceneValue(1, "FileName"), QStringLiteral("Foyer"));

    // Deleting asks first; No changes nothing.
    answer = false;
    // With confirm answering false, Remove returns false and nothing changes; both Remove calls
    // ask, so questions ends at 2.
    EXPECT_FALSE(list.Remove(0));
    EXPECT_EQ(list.Count(), 3);
    answer = true;
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(QFileInfo::exists(scene("Hall")));
    EXPECT_EQ(list.Names(), (QStringList{QStringLiteral("Foyer"), QStringLiteral("Stage")}));
    // Removing index 0 shifts Stage from index 2 to 1, and the selection moves with it.
    EXPECT_EQ(list.Selected(), 1); // Stage stays selected
    // The sections follow without a gap.
    EXPECT_EQ(sceneValue(0, "FileName"), QStringLiteral("Foyer"));
    EXPECT_EQ(sceneValue(1, "FileName"), QStringLiteral("Stage"));
    // Three sections before, two after: Scene-2 must be gone, not left holding Stage's old entry.
    EXPECT_EQ(sceneValue(2, "FileName"), QStringLiteral("<none>"));
    // The project's own sections are untouched.
    EXPECT_EQ(ReadProfileString(project, u"ScreenType", u"Type"), QStringLiteral("LCD_SCREEN"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SceneListTest, NamesThatAreNotOnePlainFileNameAreRefusedAndTouchNothing)
{
    ASSERT_TRUE(list.Add(QStringLiteral("Hall")));
    // Taken once Hall exists; every refused Add and Rename below must leave this snapshot
    // unchanged.
    const QStringList before = listing();
    const struct {
        QString name;
        SceneNameProblem problem;
    } cases[] = {
        {QStringLiteral("../x"), SceneNameProblem::Separator},
        {QStringLiteral("a/b"), SceneNameProblem::Separator},
        {QStringLiteral("a\\b"), SceneNameProblem::Separator},
        {QStringLiteral(".."), SceneNameProblem::DotName},
        {QStringLiteral("CON"), SceneNameProblem::ReservedDeviceName},
        {QStringLiteral("lpt1.txt"), SceneNameProblem::ReservedDeviceName},
        {QStringLiteral("x\ny"), SceneNameProblem::ControlCharacter},
        {QStringLiteral("a:b"), SceneNameProblem::ReservedCharacter},
        {QString(300, u'x'), SceneNameProblem::TooLong},
        {QString(84, u'厅'), SceneNameProblem::FileNameTooLong},
        {QString(), SceneNameProblem::Empty},
    };
    // Each bad name is checked three ways: the checker's verdict, then Add and Rename, each
    // telling exactly one message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CheckSceneName(c.name), c.problem);
        messages.clear();
        EXPECT_FALSE(list.Add(c.name));
        EXPECT_EQ(messages.size(), 1);
        messages.clear();
        EXPECT_FALSE(list.Rename(0, c.name));
        EXPECT_EQ(messages.size(), 1);
    }
    EXPECT_EQ(list.Names(), QStringList{QStringLiteral("Hall")});
    EXPECT_EQ(listing(), before);
    // What stays allowed: other scripts, blanks, a leading dot.
    for (const QString &name : {QStringLiteral("大厅 1"), QStringLiteral("Hall "), QStringLiteral(".hidden"),
                               QStringLiteral("CONSOLE"), QString(83, u'厅'), QString(100, u'x')})
        EXPECT_EQ(CheckSceneName(name), SceneNameProblem::None) << name.toStdString();
}

TEST_F(SceneListTest, DuplicatesRenamesOntoFilesAndMissingFilesAreTold)
{
    ASSERT_TRUE(list.Add(QStringLiteral("Hall")));
    ASSERT_TRUE(list.Add(QStringLiteral("Stage")));
    // A name differing from an existing one only in letter case counts as the same name, even for
    // the scene's own rename.
    EXPECT_FALSE(list.Add(QStringLiteral("hall")));
    EXPECT_EQ(messages.takeLast(), SceneTexts::SameName());
    EXPECT_FALSE(list.Rename(0, QStringLiteral("HALL"))); // its own name in another case
    EXPECT_EQ(messages.takeLast(), SceneTexts::SameName());

    // A file of the new name is there already: neither file moves.
    const QByteArray stranger = test::utf16File(QStringLiteral("[Record]\r\nValue=stranger\r\n"));
    // Lobby.sce exists on disk but is not on the list; the rename must refuse rather than write
    // over it.
    ASSERT_TRUE(test::writeAll(scene("Lobby"), stranger));
    const QStringList before = listing();
    EXPECT_FALSE(list.Rename(0, QStringLiteral("Lobby")));
    EXPECT_EQ(messages.takeLast(), SceneTexts::RenameFailed(QStringLiteral("Hall")));
    EXPECT_EQ(list.Names()[0], QStringLiteral("Hall"));
    EXPECT_EQ(test::readAll(scene("Lobby")), stranger);
    EXPECT_EQ(listing(), before);

    // The scene's own file is gone: the rename is told and the name kept.
    ASSERT_TRUE(QFile::remove(scene("Stage")));
    EXPECT_FALSE(list.Rename(1, QStringLiteral("Back")));
    EXPECT_EQ(messages.takeLast(), SceneTexts::RenameFailed(QStringLiteral("Stage")));
    EXPECT_EQ(list.Names()[1], QStringLiteral("Stage"));
    // ... and a look at it is told and reports it unread.
    bool opened = true;
    // This reloadScene fails at once, calling done synchronously, so opened is settled before
    // Preview returns.
    list.Hooks().reloadScene = [](const QString &, std::function<void(bool)> done) { done(false); };
    list.Preview(QStringLiteral("Stage"), [&opened](bool ok) { opened = ok; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages.takeLast(), SceneTexts::LoadFailed(QStringLiteral("Stage")));
    // Deleting it still takes it off the list.
    ASSERT_TRUE(list.Remove(1));
    EXPECT_EQ(list.Names(), QStringList{QStringLiteral("Hall")});
}

TEST_F(SceneListTest, AHundredScenesFillTheList)
{
    // Filling to kSceneMaxCount makes IsFull true; the extra Add must fail without touching any
    // file.
    for (int i = 0; i < kSceneMaxCount; ++i)
        ASSERT_TRUE(list.Add(QStringLiteral("S%1").arg(i)));
    EXPECT_TRUE(list.IsFull());
    const QStringList before = listing();
    EXPECT_FALSE(list.Add(QStringLiteral("one more")));
    EXPECT_EQ(list.Count(), kSceneMaxCount);
    EXPECT_EQ(listing(), before);
    // Sections count from 0, so the hundredth scene sits in Scene-99.
    EXPECT_EQ(sceneValue(99, "FileName"), QStringLiteral("S99"));
    // A list handed over from a file holds at most a hundred as well.
    QStringList many;
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("M%1").arg(i);
    // 150 names handed in are cut to kSceneMaxCount rather than kept whole.
    list.SetNames(many);
    EXPECT_EQ(list.Count(), kSceneMaxCount);
}

TEST_F(SceneListTest, TheLayerLimitAndAMissingProjectRefuseAnAdd)
{
    // An overlap check reporting too many layers refuses the add with the layer message; assigning
    // an empty function afterwards takes the check away.
    list.Hooks().overlapLimitExceeded = [] { return true; };
    EXPECT_FALSE(list.Add(QStringLiteral("Hall")));
    EXPECT_EQ(messages.takeLast(), SceneTexts::LayerLimit());
    list.Hooks().overlapLimitExceeded = {};
    // With the project path cleared, the add is refused with the no-project message.
    project.clear();
    EXPECT_FALSE(list.Add(QStringLiteral("Hall")));
    EXPECT_EQ(messages.takeLast(), SceneTexts::NoProject());
    // Neither refused add got as far as saving a scene file.
    EXPECT_TRUE(saved.isEmpty());
}

} // namespace
} // namespace slate
