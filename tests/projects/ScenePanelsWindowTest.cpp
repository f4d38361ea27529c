// The scene panels and the preset panel on the real main window, reached and
// worked by clicks as an operator does, against the simulated processor.
#include "ProjectTestSupport.h"
#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/ControlIdMap.h"
#include "device/files/Profile.h"
#include "device/files/SettingsFile.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/LayerTable.h"
#include "projects/COperationDlg.h"
#include "projects/CPresetRenameDlg.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/SceneList.h"
#include "projects/SceneNames.h"
#include "projects/ScenePanels.h"
#include "projects/CSceneNameDlg.h"
#include "shell/BusyDisplay.h"
#include "shell/ProjectFile.h"
#include "shell/ModalDriver.h"
#include "shell/ShownWindowFixture.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "support/DrawnTexts.h"
#include "support/OperatorClicks.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <limits>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;

struct ScenePanelsWindow : LinkedWindowFixture {
    QString project;

    void SetUp() override
    {
        ShellFixture::SetUp();
        StartLinkedWindow(sim::ProcessorState{});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FirstReadBackEnded());
        QDir().mkpath(path(QStringLiteral("show")));
        project = path(QStringLiteral("show/show.pro"));
        SetCurrentProjectFile(project);
        window->show();
        window->NavigationBar()->show();
    }

    COPInfoDlg *host() const { return window->WorkArea(); }
    CSceneInfoDlg *scenesPanel() const { return ScenesPanel(host()); }
    COperationDlg *switchPanel() const { return SceneSwitchPanel(host()); }
    QString scene(const QString &name) const { return path(QStringLiteral("show/") + name + ".sce"); }
    QString sceneName(int n) const
    {
        return ReadProfileString(project, QStringLiteral("Scene-%1").arg(n), u"FileName", QStringLiteral("<none>"));
    }
    bool settled()
    {
        return QTest::qWaitFor([&] { return projects->Session().Pending() == 0 && !window->Busy().IsShown(); },
                               10000);
    }
    int framesOf(std::uint16_t id) const
    {
        int n = 0;
        for (const auto &frame : processor.Frames())
            n += frame.id() == id ? 1 : 0;
        return n;
    }
    static QPoint centre(const QRect &r) { return r.center(); }
    void openFromNavigation(PanelType type)
    {
        QTest::mouseClick(window->NavigationBar()->Button(type), Qt::LeftButton);
    }
    // A click on the add tile, its name prompt answered with the name.
    bool addScene(CSceneInfoDlg &scenes, const QString &name)
    {
        scenes.SetNamePrompt([name] { return std::optional<QString>(name); });
        QTest::mouseClick(&scenes, Qt::LeftButton, {}, centre(scenes.SlotTile(scenes.List().Count())));
        return settled();
    }
};

TEST_F(ScenePanelsWindow, AddRenameDeleteAndSwitchScenesByClicks)
{
    openFromNavigation(kPanelScenes);
    CSceneInfoDlg *scenes = scenesPanel();
    ASSERT_NE(scenes, nullptr);
    ASSERT_TRUE(scenes->isVisible());
    SceneList &list = scenes->List();

    // Add: a click on the add tile, which then moves one place on.
    for (const QString &name : {QStringLiteral("Hall"), QStringLiteral("Stage")})
        ASSERT_TRUE(addScene(*scenes, name));
    ASSERT_EQ(list.Names(), (QStringList{QStringLiteral("Hall"), QStringLiteral("Stage")}));
    EXPECT_TRUE(QFileInfo(scene(QStringLiteral("Hall"))).isFile());
    EXPECT_TRUE(QFileInfo(scene(QStringLiteral("Stage"))).isFile());
    EXPECT_EQ(sceneName(1), QStringLiteral("Stage"));
    // A name that would leave the folder is refused.
    addScene(*scenes, QStringLiteral("../x"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.sce"))));

    // Rename: a double click on the name, a new text, Enter.
    QTest::mouseDClick(scenes, Qt::LeftButton, {}, centre(CSceneInfoDlg::NameBox(scenes->SlotTile(0))));
    ASSERT_NE(scenes->RenameEdit(), nullptr);
    ASSERT_TRUE(scenes->RenameEdit()->isVisible());
    scenes->RenameEdit()->selectAll();
    QTest::keyClicks(scenes->RenameEdit(), QStringLiteral("Foyer"));
    QTest::keyClick(scenes->RenameEdit(), Qt::Key_Return);
    EXPECT_EQ(list.Names()[0], QStringLiteral("Foyer"));
    EXPECT_TRUE(QFileInfo(scene(QStringLiteral("Foyer"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(scene(QStringLiteral("Hall"))));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sceneName(0), QStringLiteral("Foyer"));

    // Delete: the tile's corner, then the question answered OK.
    const auto asked = messages.size();
    QTest::mouseClick(scenes, Qt::LeftButton, {}, centre(CSceneInfoDlg::DeleteCorner(scenes->SlotTile(1))));
    EXPECT_EQ(messages.size(), asked + 1);
    EXPECT_EQ(list.Names(), QStringList{QStringLiteral("Foyer")});
    EXPECT_FALSE(QFileInfo::exists(scene(QStringLiteral("Stage"))));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sceneName(1), QStringLiteral("<none>"));

    // The switch panel holds the same list.
    openFromNavigation(kPanelSceneSwitch);
    COperationDlg *sceneSwitch = switchPanel();
    ASSERT_TRUE(sceneSwitch->isVisible());
    ASSERT_EQ(sceneSwitch->Grid().PerPage() > 0, true);

    // Preview: layer windows stay home, and the canvas says so.
    QTest::mouseClick(sceneSwitch->PreviewButton(), Qt::LeftButton);
    EXPECT_TRUE(host()->ScenePreviewActive());
    ASSERT_NE(host()->ScenePreviewIndicator(), nullptr);
    EXPECT_TRUE(host()->ScenePreviewIndicator()->isVisible());
    auto *layers = const_cast<CanvasLayerList *>(host()->PaintDlg()->LayerList());
    ASSERT_NE(layers, nullptr);
    _LAYER_INFO layer = *services->layers().FindLayer(0);
    layer.source = 0x1000;
    layers->SendLayerWindow(layer);
    const int loadedBefore = framesOf(CMD_DATA_EXCHANGE);
    QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
    QTest::mouseDClick(sceneSwitch, Qt::LeftButton, {}, centre(sceneSwitch->SlotTile(0)));
    ASSERT_TRUE(loads.wait(5000));
    EXPECT_TRUE(loads.first().at(1).toBool());
    EXPECT_TRUE(host()->SceneSwitchPreviewLoaded());

    // Switch: layer windows go again; a switch load tells the processor and
    // clears both preview flags.
    QTest::mouseClick(sceneSwitch->SwitchButton(), Qt::LeftButton);
    EXPECT_FALSE(host()->ScenePreviewActive());
    EXPECT_FALSE(host()->ScenePreviewIndicator()->isVisible());
    layers->SendLayerWindow(layer);
    QTest::mouseDClick(sceneSwitch, Qt::LeftButton, {}, centre(sceneSwitch->SlotTile(0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(CMD_DATA_EXCHANGE) > loadedBefore; }, 10000));
    EXPECT_FALSE(host()->ScenePreviewLoaded());
    // Only the layer sent after Switch went out (the queue keeps its order).
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(0x0100) > 0; }, 10000));
    EXPECT_EQ(framesOf(0x0100), 1);
    for (const auto &frame : processor.Frames())
        if (frame.id() == CMD_DATA_EXCHANGE) {
            EXPECT_EQ(frame.params()[0], 5);
        }
}

// A rename the list refuses leaves the edit open over the name with what the
// operator typed, as wide as the text, inside the panel; another try then
// renames, Escape gives up.
TEST_F(ScenePanelsWindow, ARefusedRenameKeepsWhatWasTypedInAnEditWideEnoughToReadIt)
{
    openFromNavigation(kPanelScenes);
    CSceneInfoDlg *scenes = scenesPanel();
    ASSERT_NE(scenes, nullptr);
    SceneList &list = scenes->List();
    for (const QString &name : {QStringLiteral("Hall"), QStringLiteral("Stage")})
        ASSERT_TRUE(addScene(*scenes, name));
    const struct {
        const char *typed;
        QString told;
        bool byClick; // committed by a click elsewhere in the panel, not Enter
    } refused[] = {
        {"stage", SceneTexts::SameName(), false},
        {"Hall: the east wing, with seats for the evening", SceneNameProblemText(SceneNameProblem::ReservedCharacter),
         false},
        {"Hall? The east wing, with seats for the evening guests", SceneNameProblemText(SceneNameProblem::ReservedCharacter),
         true},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        QTest::mouseDClick(scenes, Qt::LeftButton, {}, centre(CSceneInfoDlg::NameBox(scenes->SlotTile(0))));
        CMyEdit *edit = scenes->RenameEdit();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        edit->selectAll();
        const QString typed = QString::fromUtf8(r.typed);
        QTest::keyClicks(edit, typed);
        messages.clear();
        if (r.byClick)
            QTest::mouseClick(scenes, Qt::LeftButton, {}, centre(CSceneInfoDlg::PictureArea(scenes->SlotTile(0))));
        else
            QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, r.told);
        EXPECT_EQ(list.Names(), (QStringList{QStringLiteral("Hall"), QStringLiteral("Stage")}));
        // The click that committed did nothing more (it would have selected Hall).
        EXPECT_EQ(list.Selected(), 1);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), typed);
        EXPECT_EQ(scenes->focusWidget(), edit);
        EXPECT_GE(edit->width(), QFontMetrics(edit->font()).horizontalAdvance(typed));
        EXPECT_TRUE(scenes->rect().contains(edit->geometry()));
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(list.Names()[0], QStringLiteral("Hall"));
    }

    // Refused, then put right in the same edit.
    QTest::mouseDClick(scenes, Qt::LeftButton, {}, centre(CSceneInfoDlg::NameBox(scenes->SlotTile(0))));
    CMyEdit *edit = scenes->RenameEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Hall: east"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(edit->isVisible());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Hall, east"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(list.Names()[0], QStringLiteral("Hall, east"));
    EXPECT_TRUE(QFileInfo(scene(QStringLiteral("Hall, east"))).isFile());
}

TEST_F(ScenePanelsWindow, ThePresetPanelFromItsMenuItem)
{
    window->Menu().Trigger(MainMenu::kPresetCfg);
    CPresetRenameDlg *panel = projects->PresetPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->NameEdit(12)->text(), QStringLiteral("Preset 12"));

    // Save on row 12: the name from the prompt, then every row reloaded.
    projects->Presets().Hooks().promptName = [] { return std::optional<QString>(QStringLiteral("Evening")); };
    QTest::mouseClick(panel->SaveButton(12), Qt::LeftButton);
    EXPECT_EQ(panel->NameEdit(12)->text(), QStringLiteral("Evening"));
    EXPECT_EQ(window->Menu().Item(MainMenu::kLoadPresetFirst + 11)->text(), QStringLiteral("Evening"));
    EXPECT_TRUE(window->Menu().Item(MainMenu::kSavePresetFirst + 11)->isChecked());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.PresetMask() == 0x0800; }, 10000));

    // A rename by the edit: Enter applies it and the panel stays open; an
    // emptied edit keeps the name.
    panel->NameEdit(5)->setFocus();
    panel->NameEdit(5)->selectAll();
    QTest::keyClicks(panel->NameEdit(5), QStringLiteral("Matinee"));
    QTest::keyClick(panel->NameEdit(5), Qt::Key_Return);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(window->Menu().Item(MainMenu::kSavePresetFirst + 4)->text(), QStringLiteral("Matinee"));
    panel->NameEdit(5)->clear();
    panel->OnNameEdited(5);
    EXPECT_EQ(panel->NameEdit(5)->text(), QStringLiteral("Matinee"));
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_TRUE(panel->isVisible());

    // Restore on row 12 loads the local file and tells the processor.
    QTest::mouseClick(panel->RestoreButton(12), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(CMD_DATA_EXCHANGE) > 0; }, 10000));
    // Restore of a preset never saved here: the "Is Not Exist" message (once
    // the exchange the first restore started has ended the busy state).
    ASSERT_TRUE(settled());
    messages.clear();
    QTest::mouseClick(panel->RestoreButton(9), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("Preset9 Is Not Exist"));
    // A warning of its own: no owner window, kept above every panel.
    EXPECT_EQ(messages[1].caption, QStringLiteral("Warning"));
    EXPECT_EQ(messages[1].icon, QMessageBox::Warning);
    EXPECT_EQ(messages[1].owner, nullptr);
    EXPECT_TRUE(messages[1].topmost);
}

// The name prompt of a preset's Save takes no more than the settings file
// gives back, as the operator types; the name is kept whole.
TEST_F(ScenePanelsWindow, ThePresetNamePromptStopsAtTheLongestNameKept)
{
    window->Menu().Trigger(MainMenu::kPresetCfg);
    CPresetRenameDlg *panel = projects->PresetPanel();
    ASSERT_TRUE(panel->isVisible());
    const QString typed = QStringLiteral("Evening keynote in the east hall with our guests and a panel of speakers, "
                                         "then music and the closing words of the day");
    ASSERT_GT(typed.size(), kPresetNameMaxChars);
    QString held;
    testing_support::WhenModal<CSceneNameDlg>([&held, typed](CSceneNameDlg &prompt) {
        test::TypeAsOperator(prompt.NameEdit(), typed);
        held = prompt.NameEdit()->text();
        test::ClickAsOperator(prompt.control(CSceneNameDlg::kButtonOk));
    });
    test::ClickAsOperator(panel->SaveButton(3));
    const QString kept = typed.left(kPresetNameMaxChars);
    EXPECT_EQ(held, kept);
    EXPECT_EQ(panel->NameEdit(3)->text(), kept);
    EXPECT_EQ(window->Menu().Item(MainMenu::kLoadPresetFirst + 2)->text(), kept);
    EXPECT_EQ(Settings().PresetName(2), kept);
    ASSERT_TRUE(settled());
}

// Scene names are typed into the add tile's prompt as an operator types
// them, on the program's own window.
struct LongSceneNames : testing_support::ShownWindowFixture {
    void SetUp() override
    {
        ShownWindowFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        QDir().mkpath(path(QStringLiteral("show")));
        SetCurrentProjectFile(path(QStringLiteral("show/show.pro")));
    }
    bool settled()
    {
        return QTest::qWaitFor([&] { return projects->Session().Pending() == 0 && !window->Busy().IsShown(); },
                               10000);
    }
    // Types the text into the name prompt of the add tile and answers OK
    // (then Cancel, when OK was refused): what the prompt's edit held.
    QString typeIntoPrompt(CSceneInfoDlg &scenes, const QString &typed)
    {
        QString held;
        testing_support::WhenModal<CSceneNameDlg>([&held, typed](CSceneNameDlg &prompt) {
            test::TypeAsOperator(prompt.NameEdit(), typed);
            held = prompt.NameEdit()->text();
            test::ClickAsOperator(prompt.control(CSceneNameDlg::kButtonOk));
            if (prompt.isVisible())
                test::ClickAsOperator(prompt.control(CSceneNameDlg::kButtonCancel));
        });
        test::ClickAsOperator(&scenes, scenes.SlotTile(scenes.List().Count()).center());
        return held;
    }
    static QString Unspaced(QString text) { return text.remove(u' '); }
    // Every name as drawn under its tile lies inside its name box and the
    // panel: the whole name, or its beginning ended by "…"; its tile and
    // its name show the whole name on hover. The names as drawn.
    static QStringList ShownNames(SceneTilePanel &panel, const QStringList &names, int nameBoxHeight)
    {
        QStringList shownNames;
        const std::vector<test::DrawnText> drawn = test::DrawnTextItems(panel);
        const QRectF inPanel = QRectF(panel.rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        for (int slot = 0; slot < names.size(); ++slot) {
            SCOPED_TRACE(names[slot].toStdString());
            const QRect tile = panel.SlotTile(slot);
            // A row of tiles below takes what lies past its top.
            const SceneTileGrid &grid = panel.Grid();
            const bool rowBelow = slot % grid.PerPage() / grid.perRow < grid.rows - 1;
            const qreal lowest = rowBelow ? tile.top() + SceneTileGrid::kRowPitch : std::numeric_limits<qreal>::max();
            const QRectF box = QRectF(tile.left(), tile.bottom() + 1, tile.width(), nameBoxHeight)
                                   .adjusted(-0.5, -0.5, 0.5, 0.5);
            QString shown;
            for (const test::DrawnText &text : drawn) {
                // Below this tile, in its column, above the next row's tiles.
                const QPointF at = text.rect.center();
                if (at.x() < tile.left() || at.x() > tile.right() || at.y() <= tile.bottom() || at.y() >= lowest)
                    continue;
                EXPECT_TRUE(box.contains(text.rect)) << text.text.toStdString();
                EXPECT_TRUE(inPanel.contains(text.rect)) << text.text.toStdString();
                shown += text.text;
            }
            if (shown.endsWith(QChar(0x2026))) {
                EXPECT_GT(shown.size(), 1);
                EXPECT_TRUE(Unspaced(names[slot]).startsWith(Unspaced(shown.chopped(1))));
            } else {
                EXPECT_EQ(Unspaced(shown), Unspaced(names[slot]));
            }
            for (const QPoint at : {tile.center(), QPoint(tile.center().x(), tile.bottom() + 8)}) {
                QHelpEvent hover(QEvent::ToolTip, at, panel.mapToGlobal(at));
                QApplication::sendEvent(&panel, &hover);
                EXPECT_EQ(QToolTip::text(), PlainToolTip(names[slot]));
            }
            shownNames << shown;
        }
        return shownNames;
    }
};

TEST_F(LongSceneNames, ShowInsideTheirPanelsCutWithAnEllipsisAndWholeOnHover)
{
    const QString latin = QStringLiteral("Evening keynote in the east hall with our guests, a panel of speakers, "
                                         "then music and the closing words of the day for everyone");
    const QString chinese = QStringLiteral("东厅晚间主题演讲与嘉宾座谈会随后是音乐表演和当天的闭幕致辞欢迎各位来宾光临我们的年度盛会")
                                .repeated(3);
    ASSERT_GE(latin.size(), 120);
    ASSERT_GE(chinese.size(), kSceneNameMaxChars);
    ASSERT_TRUE(OpenPanel(kPanelScenes));
    CSceneInfoDlg &scenes = *ScenesPanel(&host());

    // The prompt stops at a scene name's length as the operator types.
    EXPECT_EQ(typeIntoPrompt(scenes, latin.left(120)), latin.left(kSceneNameMaxChars));
    ASSERT_TRUE(settled());
    // A name of that length in Chinese is more than a file name holds: told so, not added.
    messages.clear();
    EXPECT_EQ(typeIntoPrompt(scenes, chinese.left(kSceneNameMaxChars)), chinese.left(kSceneNameMaxChars));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, SceneNameProblemText(SceneNameProblem::FileNameTooLong));
    EXPECT_EQ(scenes.List().Count(), 1);

    // Names of 10 and 60 characters, and the longest each script's file name takes.
    const QStringList names = {latin.left(kSceneNameMaxChars), latin.left(10),     latin.left(60),
                               chinese.left(10),               chinese.left(60),   chinese.left(83)};
    for (const QString &name : names.mid(1)) {
        EXPECT_EQ(typeIntoPrompt(scenes, name), name);
        ASSERT_TRUE(settled());
    }
    ASSERT_EQ(scenes.List().Names(), names);
    const QStringList inScenes = ShownNames(scenes, names, CSceneInfoDlg::kNameBoxHeight);

    ASSERT_TRUE(OpenPanel(kPanelSceneSwitch));
    COperationDlg &sceneSwitch = *SceneSwitchPanel(&host());
    const QStringList inSwitch = ShownNames(sceneSwitch, names, COperationDlg::kNameBoxHeight);
    // Ten letters show whole in both; a hundred in neither.
    for (const QStringList &shown : {inScenes, inSwitch}) {
        EXPECT_EQ(Unspaced(shown[1]), Unspaced(names[1]));
        EXPECT_TRUE(shown[0].endsWith(QChar(0x2026))) << shown[0].toStdString();
    }
}

} // namespace
} // namespace slate
