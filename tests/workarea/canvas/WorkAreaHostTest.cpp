/*
 * Tests the work area host (COPInfoDlg) inside a temporary program folder that holds its own
 * Info.ini. Each test covers one area: view changes that save or reload the scene state, the scene
 * preview hold, panel showing and enabling, port reports driving the navigation buttons, scene
 * files kept in the project folder, busy texts by language, and navigation button clicks. The
 * fixture points the program folder and Info.ini at the temporary folder before the host is built.
 * It records every hook call so the tests can check them afterwards.
 */
#include "CanvasWindowFixture.h"

#include "controls/CGdipButton.h"
#include "device/files/PathText.h"
#include "device/files/Profile.h"
#include "device/files/SettingsFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "platform/ProgramFolder.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace slate;
using namespace slate::test;

namespace {

// The host in a program folder of its own, with every hook recorded.
class WorkAreaHostTest : public ::testing::Test {
protected:
    // Folder, Info.ini path and language must be set before the host is built so that it reads
    // them.
    WorkAreaHostTest()
    {
        platform::setProgramFolder(folder.path());
        SetInfoIniPath(folder.filePath("Info.ini"));
        SetLanguage("English");
        host = std::make_unique<COPInfoDlg>(outputs, inputs);
        // The first four hooks record the question, save path, reload path and busy flag with
        // text; the last two stay empty.
        host->SetHooks({
            [this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
                asked.push_back(text);
                return answer;
            },
            [this](const QString &path) { saved.push_back(path); },
            [this](const QString &path) { reloaded.push_back(path); },
            [this](BusyWait, bool busy, const QString &text) { busyTexts.push_back(QString::number(busy) + text); },
            {},
            {},
        });
        host->ApplyLanguage();
    }
    ~WorkAreaHostTest() override
    {
        // The host is destroyed while the folder and Info.ini path still point at the temporary
        // folder; that folder is removed only afterwards, when the members are destroyed.
        host.reset();
        SetInfoIniPath({});
        platform::setProgramFolder({});
    }

    void SetLanguage(const char *language)
    {
        // Rewrites only the Language key; BusyStateByLanguage relies on the next PostBusyState
        // picking it up without ApplyLanguage.
        EXPECT_TRUE(WriteProfileString(folder.filePath("Info.ini"), "Setting", "Language", QString::fromLatin1(language)));
    }

    QTemporaryDir folder;
    OutputTable outputs;
    InputTable inputs;
    std::unique_ptr<COPInfoDlg> host;
    std::vector<QString> asked, saved, reloaded, busyTexts;
    // Cancel by default, so a preview question declines unless a test sets Ok.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
};

TEST_F(WorkAreaHostTest, ScenesSaveTheStateAndLeavingAPreviewAsks)
{
    host->SetViewMode(kViewOutputSetting);
    EXPECT_TRUE(saved.empty());
    // Only entering the scene setting view saves userPre.ini; moving on to the scene switch view
    // does not save again.
    host->SetViewMode(kViewScenesSetting);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], GetExePath() + "userPre.ini");
    host->SetViewMode(kViewScenesSwitch);
    EXPECT_EQ(saved.size(), 1u);

    host->SetScenePreviewLoaded(false, true);
    host->SetViewMode(kViewInputSetting); // answered Cancel
    // With Cancel the question is still asked, nothing is reloaded and the preview flag is
    // cleared, yet the view changes anyway.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Preview has been loaded, Restored to previous state");
    EXPECT_TRUE(reloaded.empty());
    EXPECT_FALSE(host->ScenePreviewLoaded());
    EXPECT_EQ(host->ViewMode(), kViewInputSetting);
    // The view the scene views were entered from.
    EXPECT_EQ(host->PreviousViewMode(), kViewOutputSetting);

    host->SetViewMode(kViewScenesSetting);
    host->SetScenePreviewLoaded(true, false);
    answer = QMessageBox::Ok;
    host->SetViewMode(kViewLayerSetting);
    // With Ok, leaving the loaded preview reloads the saved userPre.ini.
    EXPECT_EQ(reloaded, (std::vector<QString>{GetExePath() + "userPre.ini"}));

    // The current mode again: no question, no save.
    const auto questions = asked.size(), saves = saved.size();
    host->SetScenePreviewLoaded(true, true);
    host->SetViewMode(kViewLayerSetting);
    EXPECT_EQ(asked.size(), questions);
    EXPECT_EQ(saved.size(), saves);
    // The host passes its mode on to its paint dialog.
    EXPECT_EQ(host->PaintDlg()->ViewMode(), kViewLayerSetting);
}

// The scene switch panel's Preview mode holds layer windows back, with its
// mark on the canvas, while a scene view is shown: leaving them by a change
// of view or by the model's reset ends both, and coming back brings them back.
TEST_F(WorkAreaHostTest, ThePreviewModeHoldsLayersOnlyInTheSceneViews)
{
    // On every call the mark is visible exactly when the host reports the hold as active.
    const auto held = [&] {
        const QLabel *mark = host->ScenePreviewIndicator();
        EXPECT_EQ(mark && !mark->isHidden(), host->ScenePreviewActive());
        return host->ScenePreviewActive();
    };
    host->SetViewMode(kViewOutputSetting);
    host->SetScenePreviewMode(true, QStringLiteral("held"));
    EXPECT_FALSE(held());
    host->SetViewMode(kViewScenesSwitch);
    EXPECT_TRUE(held());
    host->SetViewMode(kViewScenesSetting);
    EXPECT_TRUE(held());
    host->SetViewMode(kViewLayerSetting);
    EXPECT_FALSE(held());
    host->SetViewMode(kViewScenesSwitch);
    EXPECT_TRUE(held());
    // A model reset ends the hold just as leaving the scene views does.
    host->ResetViewMode();
    EXPECT_FALSE(held());
    host->SetViewMode(kViewScenesSwitch);
    host->SetScenePreviewMode(false);
    EXPECT_FALSE(held());
}

TEST_F(WorkAreaHostTest, PanelsShowHideAndEnable)
{
    // The panels must be unregistered before this array goes out of scope, because the host
    // outlives the test body.
    std::array<QWidget, kPanelCount> panels;
    for (int t = 0; t < kPanelCount; ++t) {
        host->SetPanel(PanelType(t), &panels[std::size_t(t)]);
        panels[std::size_t(t)].show();
    }
    // Showing with kPanelAll hides every registered panel, even ones already shown.
    host->ShowPanel(true, kPanelAll);
    for (const QWidget &p : panels)
        EXPECT_FALSE(p.isVisible());
    host->ShowPanel(true, kPanelLayerList);
    EXPECT_TRUE(panels[kPanelLayerList].isVisible());
    // Disabling reaches the layer info panel and the paint dialog but leaves the sources panel
    // enabled.
    host->EnablePanels(false);
    EXPECT_FALSE(panels[kPanelLayerInfo].isEnabled());
    EXPECT_FALSE(host->PaintDlg()->isEnabled());
    EXPECT_TRUE(panels[kPanelSources].isEnabled());
    host->EnablePanels(true);
    EXPECT_TRUE(panels[kPanelLayerInfo].isEnabled());
    for (QWidget &p : panels)
        host->SetPanel(PanelType(&p - panels.data()), nullptr);
}

TEST_F(WorkAreaHostTest, PortReportsEnableTheNavigationButtons)
{
    CNavigationDlg nav;
    // Connected with nav as the context, so the connections end when nav is destroyed.
    QObject::connect(host.get(), &COPInfoDlg::networkInputsAvailable, &nav, [&nav](bool on) {
        nav.SetButtonAvailable(kPanelNetworkInputs, on);
    });
    QObject::connect(host.get(), &COPInfoDlg::multiPreviewAvailable, &nav, [&nav](bool on) {
        nav.SetButtonAvailable(kPanelMultiPreview, on);
    });
    QSignalSpy counts(host.get(), &COPInfoDlg::outputCountsReported);
    host->AddInputPort({0x0001, 0, 2, {}});
    host->AddInputPort({0x0802, 1, 2, {}});
    // Two input ports alone leave the network inputs button looking disabled.
    EXPECT_TRUE(nav.Button(kPanelNetworkInputs)->IsDisabledLook());
    host->AddOutputPort({0x0200, 0, 2, {}});
    host->AddOutputPort({0x1000, 1, 2, {}});
    EXPECT_FALSE(host->HasBoardMutex());
    EXPECT_FALSE(nav.Button(kPanelMultiPreview)->IsDisabledLook());
    // The two outputs give one report carrying 1 and 1.
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0][0].toInt(), 1);
    EXPECT_EQ(counts[0][1].toInt(), 1);
    // A second report of the same outputs counts them once.
    host->AddOutputPort({0x0200, 0, 2, {}});
    host->AddOutputPort({0x1000, 1, 2, {}});
    EXPECT_EQ(counts[1][1].toInt(), 1);
    // Adding this port makes HasBoardMutex true, where the first two outputs did not.
    host->AddOutputPort({0x1801, 0, 1, {}});
    EXPECT_TRUE(host->HasBoardMutex());
}

TEST_F(WorkAreaHostTest, SceneFilesStayInTheProjectFolder)
{
    QDir(folder.path()).mkpath("Project");
    const QString project = folder.filePath("Project/p.pro");
    host->SetSceneNames({"Morning", "Evening"});
    // Rejected, and the project file is not created.
    EXPECT_FALSE(host->RegisterScene(project, "x.sce", "Night"));
    EXPECT_FALSE(QFile::exists(project));
    EXPECT_TRUE(host->RegisterScene(project, folder.filePath("Project/Evening.sce"), "Evening"));
    // The scene is stored under Scene-1 by its name, without folder or extension.
    EXPECT_EQ(ReadProfileString(project, u"Scene-1", u"FileName"), "Evening");

    // Names with a parent or subfolder part are refused and nothing is reloaded; a plain name
    // resolves to Project/Evening.sce.
    EXPECT_FALSE(host->LoadSceneFile(project, "../Info"));
    EXPECT_FALSE(host->LoadSceneFile(project, "sub/Evening"));
    EXPECT_TRUE(reloaded.empty());
    EXPECT_TRUE(host->LoadSceneFile(project, "Evening"));
    EXPECT_EQ(reloaded, (std::vector<QString>{folder.filePath("Project/") + "Evening.sce"}));
}

TEST_F(WorkAreaHostTest, BusyStateByLanguage)
{
    host->PostBusyState(BusyWait::RemarkUpload, true);
    SetLanguage("Chinese");
    host->PostBusyState(BusyWait::RemarkUpload, false);
    SetLanguage("Russian");
    host->PostBusyState(BusyWait::RemarkUpload, true);
    // Each call reads the language written just before it; the busy flag is prefixed as 1 or 0.
    EXPECT_EQ(busyTexts, (std::vector<QString>{"1Wait for the operation to complete", "0等待操作完成",
                                               "1Дождитесь завершения операции"}));
}

// In Russian too the question on leaving a scene preview has words.
TEST_F(WorkAreaHostTest, TheScenePreviewQuestionIsAskedInRussian)
{
    SetLanguage("Russian");
    // ApplyLanguage is needed here for the question to come out in Russian.
    host->ApplyLanguage();
    host->SetViewMode(kViewScenesSetting);
    host->SetScenePreviewLoaded(true, false);
    host->SetViewMode(kViewOutputSetting);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("Загружен предпросмотр. Вернуть прежнее состояние?"));
}

TEST_F(WorkAreaHostTest, NavigationButtonsOpenAndCloseThePanels)
{
    std::array<QWidget, kPanelCount> panels;
    for (int t = 0; t < kPanelCount; ++t)
        host->SetPanel(PanelType(t), &panels[std::size_t(t)]);
    CNavigationDlg nav;
    nav.SetHost(host.get());
    bool loggedIn = false;
    // Button clicks consult this check, which a test can flip between clicks.
    nav.SetLoginCheck([&loggedIn] { return loggedIn; });
    nav.show();

    QTest::mouseClick(nav.Button(kPanelOutputInfo), Qt::LeftButton);
    EXPECT_FALSE(nav.Button(kPanelOutputInfo)->GetChecked()); // login refused
    EXPECT_FALSE(panels[kPanelOutputInfo].isVisible());

    loggedIn = true;
    QTest::mouseClick(nav.Button(kPanelOutputInfo), Qt::LeftButton);
    QTest::mouseClick(nav.Button(kPanelLayerList), Qt::LeftButton);
    EXPECT_TRUE(nav.Button(kPanelOutputInfo)->GetChecked());
    EXPECT_TRUE(panels[kPanelOutputInfo].isVisible());
    EXPECT_TRUE(panels[kPanelLayerList].isVisible());
    // A panel closed by its own close box reports back.
    nav.SetButtonState(kPanelLayerList, true);
    EXPECT_FALSE(nav.Button(kPanelLayerList)->GetChecked());

    // Two rounds check that All closes every panel both from the state after the first click and
    // from the state the first round left.
    for (int clicks = 0; clicks < 2; ++clicks) {
        QTest::mouseClick(nav.Button(kPanelOutputInfo), Qt::LeftButton);
        QTest::mouseClick(nav.Button(kPanelAll), Qt::LeftButton);
        for (int t = 0; t < kPanelCount; ++t) {
            EXPECT_FALSE(nav.Button(t)->GetChecked()) << t;
            EXPECT_FALSE(panels[std::size_t(t)].isVisible()) << t;
        }
    }
    nav.OnClose();
    // OnClose minimises the navigation window instead of closing it.
    EXPECT_TRUE(nav.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(nav.close()); // the program's own end closes it
    // Unregistered before the panels array is destroyed, since the host outlives it.
    for (int t = 0; t < kPanelCount; ++t)
        host->SetPanel(PanelType(t), nullptr);
}

} // namespace
