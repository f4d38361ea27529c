// The project commands and the start-up project on the real main window
// (offscreen), with the file dialogs answered by the test.
#include "ProjectTestSupport.h"
#include "device/files/SettingsFile.h"
#include "projects/CGuideDlg.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/ProjectFile.h"
#include "shell/ShellFixture.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "support/ButtonLook.h"
#include "support/OperatorClicks.h"
#include "device/tables/OutputTable.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include "controls/CMyEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace slate {
namespace {

using testing_support::ShellFixture;

QString fileText(const QString &path)
{
    const QByteArray bytes = test::readAll(path);
    if (!bytes.startsWith("\xFF\xFE"))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

struct ProjectWindowTest : ShellFixture {
    void start(const QString &infoIni = {})
    {
        if (!infoIni.isEmpty()) {
            ASSERT_TRUE(test::writeAll(path("Info.ini"), infoIni.toUtf8()));
        }
        prepare();
        startWindow();
    }
    int layoutMode() const { return window->WorkArea()->PaintDlg()->LayoutMode(); }
    void setLayoutMode(int mode) { window->WorkArea()->PaintDlg()->SetLayoutMode(mode); }
    bool waitLoad(QSignalSpy &spy) { return spy.count() > 0 || spy.wait(5000); }
    bool waitSave()
    {
        QSignalSpy spy(&projects->Session(), &ProjectSession::saveFinished);
        return spy.wait(5000);
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageRequest &m : messages)
            texts << m.text;
        return texts;
    }
};

TEST_F(ProjectWindowTest, TheLastProjectIsLoadedAtStartUp)
{
    QDir().mkpath(path("shows"));
    ASSERT_TRUE(test::writeAll(path("shows/main.pro"),
                               test::utf16File(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n"))));
    start(QStringLiteral("[Project]\nFilePath=") + path("shows/main.pro") + "\n");
    QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
    ASSERT_TRUE(waitLoad(loaded));
    EXPECT_EQ(layoutMode(), 2);
    EXPECT_EQ(CurrentProjectFile(), path("shows/main.pro"));
    EXPECT_TRUE(test::TakesInput(window.get()));
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProjectWindowTest, AMissingLastProjectIsMadeEmptyAndLoadsAsAnEmptyProject)
{
    start(QStringLiteral("[Project]\nFilePath=") + path("gone/wall.pro") + "\n");
    QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
    ASSERT_TRUE(waitLoad(loaded));
    EXPECT_TRUE(loaded.first().at(1).toBool());
    EXPECT_EQ(test::readAll(path("gone/wall.pro")), QByteArray("\xFF\xFE"));
    EXPECT_TRUE(test::TakesInput(window.get()));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProjectWindowTest, OpenProject)
{
    start();
    ASSERT_TRUE(window->Menu().IsConnected(MainMenu::kOpenProject));
    const QString before = CurrentProjectFile();
    SetLastProjectFile(QStringLiteral("last"));
    QString offered;
    projects->Commands().Hooks().chooseOpenFile = [&offered] { return offered; };

    // Cancelled, then a file that is not there: nothing changes.
    window->Menu().Trigger(MainMenu::kOpenProject);
    offered = path("nowhere.pro");
    window->Menu().Trigger(MainMenu::kOpenProject);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("The File Is Not Existence")});
    EXPECT_EQ(CurrentProjectFile(), before);

    offered = path("hall.pro");
    ASSERT_TRUE(test::writeAll(offered, test::utf16File(QStringLiteral("[ScreenType]\r\nType=LED_SCREEN_DIFFERENT\r\n"))));
    QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
    window->Menu().Trigger(MainMenu::kOpenProject);
    EXPECT_FALSE(test::TakesInput(window.get())); // while the file is read
    ASSERT_TRUE(waitLoad(loaded));
    EXPECT_EQ(layoutMode(), 1);
    EXPECT_EQ(CurrentProjectFile(), offered);
    EXPECT_EQ(LastProjectFile(), QStringLiteral("last"));
    EXPECT_NE(Settings().ProjectFilePath(), offered); // stored at the close only
    EXPECT_TRUE(test::TakesInput(window.get()));
}

TEST_F(ProjectWindowTest, SaveProjectUnderANewNameGetsAFolderOfItsOwn)
{
    start();
    ASSERT_TRUE(window->Menu().IsConnected(MainMenu::kSaveProject));
    const QString before = CurrentProjectFile();
    setLayoutMode(2);
    QDir().mkpath(path("walls"));
    projects->Commands().Hooks().chooseSaveFile = [this] { return path("walls/Hall.pro"); };
    window->Menu().Trigger(MainMenu::kSaveProject);
    ASSERT_TRUE(waitSave());
    const QString saved = path("walls/Hall/Hall.pro");
    EXPECT_TRUE(fileText(saved).startsWith(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n")));
    EXPECT_EQ(CurrentProjectFile(), saved);
    // The project it came from served the scene copy of this save and is forgotten.
    EXPECT_TRUE(LastProjectFile().isEmpty());
    EXPECT_NE(before, saved);
    EXPECT_TRUE(test::TakesInput(window.get()));

    // Saving over that file writes exactly it.
    projects->Commands().Hooks().chooseSaveFile = [saved] { return saved; };
    setLayoutMode(0);
    window->Menu().Trigger(MainMenu::kSaveProject);
    ASSERT_TRUE(waitSave());
    EXPECT_TRUE(fileText(saved).startsWith(QStringLiteral("[ScreenType]\r\nType=LED_SCREEN_SAME\r\n")));
    EXPECT_FALSE(QFileInfo::exists(path("walls/Hall/Hall/Hall.pro")));
}

TEST_F(ProjectWindowTest, NewProjectThroughTheWizard)
{
    start();
    ASSERT_TRUE(window->Menu().IsConnected(MainMenu::kNewProject));
    // The processor has reported eight outputs.
    OutputTable &outputs = services->outputs();
    outputs.AllocOutputTable(8);
    for (int i = 0; i < 8; ++i) {
        const _PORT_INFO port{PortId(0x0200 + i), std::uint32_t(i), 8u, QString()};
        outputs.SetOutputPortInfo(port);
        emit window->Sync().Model().outputPortAdded(port);
    }
    QStringList pagesSeen;
    projects->Commands().Hooks().runWizard = [this, &pagesSeen]() -> std::optional<NewProject> {
        CGuideDlg wizard(window.get(), 72);
        wizard.ProjectPage()->LocationEdit()->setText(path("Project"));
        wizard.ProjectPage()->NameEdit()->setText(QStringLiteral("a/b"));
        wizard.OnNext(); // refused: not one folder name
        pagesSeen << QString::number(wizard.Wizard().Page());
        wizard.ProjectPage()->NameEdit()->setText(QStringLiteral("Wall"));
        wizard.ProjectPage()->ChooseType(true);
        wizard.OnNext();
        pagesSeen << QString::number(wizard.Wizard().Page());
        EXPECT_TRUE(wizard.ScreenPage()->SeamEdit(CGuideThreeDlg::kEditTop)->isVisibleTo(&wizard));
        wizard.ScreenPage()->ScreenEdit()->setText(QStringLiteral("8"));
        wizard.ScreenPage()->CheckScreenCount();
        wizard.Wizard().Choose(1); // 2 x 4
        wizard.OnNext();
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        return wizard.Result();
    };
    window->Menu().Trigger(MainMenu::kNewProject);
    EXPECT_EQ(pagesSeen, (QStringList{"1", "2"}));
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(waitSave());
    const QString file = path("Project/Wall/Wall.pro");
    EXPECT_EQ(CurrentProjectFile(), file);
    EXPECT_EQ(Settings().ProjectFilePath(), file);
    EXPECT_TRUE(fileText(file).startsWith(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n")));
    EXPECT_EQ(layoutMode(), 2);
    EXPECT_TRUE(test::TakesInput(window.get()));
    // Eight screens, two rows of four, each on an output of its own.
    QStringList names;
    for (int i = 0; i < 8; ++i) {
        if (outputs.at(i) && outputs.at(i)->screen)
            names << outputs.at(i)->screen->name;
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Screen-1", "Screen-2", "Screen-3", "Screen-4", "Screen-5", "Screen-6", "Screen-7",
                                  "Screen-8"}));
    EXPECT_TRUE(fileText(file).contains(QStringLiteral("[SCREEN-")));
}

TEST_F(ProjectWindowTest, TheWizardsEnabledButtonsLookEnabled)
{
    start();
    CGuideDlg wizard(window.get(), 72);
    wizard.show();
    int looked = 0;
    for (CGdipButton *button : wizard.findChildren<CGdipButton *>()) {
        if (!button->isVisibleTo(&wizard) || !button->isEnabled() || button->IsDisabledLook() ||
            button->text().isEmpty())
            continue;
        ++looked;
        EXPECT_GE(test::CaptionContrast(*button), test::kEnabledCaptionContrast) << button->text().toStdString();
    }
    EXPECT_GE(looked, 1); // Browse at least
}

TEST_F(ProjectWindowTest, CancelledNewProjectChangesNothing)
{
    start();
    const QString before = CurrentProjectFile();
    projects->Commands().Hooks().runWizard = [] { return std::optional<NewProject>(); };
    window->Menu().Trigger(MainMenu::kNewProject);
    EXPECT_EQ(CurrentProjectFile(), before);
    EXPECT_EQ(projects->Session().Pending(), 0);
}

TEST_F(ProjectWindowTest, TheCloseSavesTheCurrentProject)
{
    start();
    setLayoutMode(1);
    const QString project = CurrentProjectFile();
    ASSERT_TRUE(window->OnClose());
    EXPECT_TRUE(fileText(project).startsWith(QStringLiteral("[ScreenType]\r\nType=LED_SCREEN_DIFFERENT\r\n")));
    EXPECT_EQ(Settings().ProjectFilePath(), project);
}

// A start-up project the program could not read whole, or read with parts
// left out: the close asks before writing over it, and "No" leaves the file
// as it was.
TEST_F(ProjectWindowTest, AProjectNotReadWholeIsNotWrittenOverAtTheCloseWithoutAsking)
{
    QDir().mkpath(path("shows"));
    const QByteArray cut = test::utf16File(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n[SCREEN-1]\r\nSCREENID=1\r\nSCREE"));
    const QByteArray leftOut = test::utf16File(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n[Extra]\r\nA=1\r\n"
                                                              "[Extra]\r\nA=2\r\n"));
    struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
        QMessageBox::StandardButton answer;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"cut off, kept", [&](const QString &p) { return test::writeAll(p, cut); }, QMessageBox::No, true},
        {"a gibibyte, kept",
         [](const QString &p) {
             QFile huge(p);
             return huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30);
         },
         QMessageBox::No, true},
        {"cut off, written over with the operator's word", [&](const QString &p) { return test::writeAll(p, cut); },
         QMessageBox::Yes, false},
        // Read to its end, but the load left a part out: a save would lose it.
        {"a repeated section left out, kept", [&](const QString &p) { return test::writeAll(p, leftOut); },
         QMessageBox::No, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("shows/main.pro");
        QFile::remove(file);
        ASSERT_TRUE(c.make(file));
        // A save cut off by a crash, left beside it, goes at the start.
        ASSERT_TRUE(test::writeAll(file + QStringLiteral(".a1B2c3"), QByteArray("half")));
        const QByteArray before = QFileInfo(file).size() < (1 << 20) ? test::readAll(file) : QByteArray();
        const qint64 sizeBefore = QFileInfo(file).size();
        start(QStringLiteral("[Project]\nFilePath=") + file + "\n");
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".a1B2c3")));
        QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
        ASSERT_TRUE(waitLoad(loaded));
        ASSERT_EQ(messages.size(), 1u);
        messages.clear();
        int asked = 0;
        SetMessageResponder([&](const MessageRequest &request) {
            messages.push_back(request);
            if (request.buttons.testFlag(QMessageBox::Yes)) {
                ++asked;
                return c.answer;
            }
            return QMessageBox::Ok;
        });
        ASSERT_TRUE(window->OnClose());
        EXPECT_EQ(asked, 1);
        if (c.kept) {
            EXPECT_EQ(QFileInfo(file).size(), sizeBefore);
            if (!before.isEmpty()) {
                EXPECT_EQ(test::readAll(file), before);
            }
        } else {
            EXPECT_TRUE(fileText(file).startsWith(QStringLiteral("[ScreenType]\r\n")));
        }
        window.reset();
        stopServices();
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            return QMessageBox::Ok;
        });
        messages.clear();
    }
}

} // namespace
} // namespace slate
