// A project saved from the processor's state, opened in the program started
// again and saved again on the real main window is the same file,
// multi-preview layout and closed layers' transparency included, and the
// layout shows in the multi-preview panel after the open; a scene with such a
// layout shows it too in a program that never met a processor.
#include "ProjectTestSupport.h"
#include "device/files/ProjectReader.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "layers/CLayerDlg.h"
#include "layers/LayerPanelRegistration.h"
#include "layers/LayerRowTexts.h"
#include "outputs/CMPIPDlg.h"
#include "outputs/MpipEditorHolder.h"
#include "projects/COperationDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "shell/BusyDisplay.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "controls/CGdipButton.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <span>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;

constexpr PortId kPreviewOutput = 0x1003;

// The sections of a saved file by family, with their lines in file order:
// "LAYER" for LAYER-0..431, "OutputGroup" for OutputGroup0..15, "seams" for
// the sections named by an output's port number.
struct Family {
    int sections = 0;
    QStringList lines;
};
std::map<QString, Family> SectionsByFamily(const QString &path)
{
    std::map<QString, Family> families;
    const std::optional<QString> text = ReadProjectText(path);
    if (!text)
        return families;
    Family *family = nullptr;
    for (const QString &line : text->split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(u'[')) {
            QString name = line.mid(1, line.indexOf(u']') - 1);
            name = name.left(name.indexOf(u'-') < 0 ? name.size() : name.indexOf(u'-'));
            name.remove(QRegularExpression(QStringLiteral("\\d+$")));
            family = &families[name.isEmpty() ? QStringLiteral("seams") : name];
            ++family->sections;
        }
        if (family)
            family->lines.append(line);
    }
    return families;
}

// Layers the processor shows with a transparency until the operator closes them.
constexpr int kFadedLayers[] = {100, 101, kLayerCount - 1};

struct ReopenedProject : LinkedWindowFixture {
    COPInfoDlg *host() const { return window->WorkArea(); }
    bool Settled()
    {
        return QTest::qWaitFor(
            [&] {
                return projects->Session().Pending() == 0 && !window->Busy().IsShown() && !window->Busy().IsHeld()
                       && !window->Sync().ReadBack().Reading();
            },
            20000);
    }
    // File > Save Project, the dialog answered with `file`.
    bool SaveFromMenu(const QString &file)
    {
        projects->Commands().Hooks().chooseSaveFile = [file] { return file; };
        QSignalSpy saved(&projects->Session(), &ProjectSession::saveFinished);
        window->Menu().Trigger(MainMenu::kSaveProject);
        return (!saved.isEmpty() || saved.wait(10000)) && saved.at(0).at(1).toBool() && Settled();
    }
    // Double-clicks on the layers' on/off cells in the layer list panel.
    void CloseInLayerList(std::span<const int> ids)
    {
        QTest::mouseClick(window->NavigationBar()->Button(kPanelLayerList), Qt::LeftButton);
        CLayerDlg *panel = LayerListPanelOf(host());
        ASSERT_TRUE(panel && panel->isVisible());
        for (const int id : ids) {
            ASSERT_TRUE(services->layers().FindLayer(id)->isOpen()) << id;
            panel->OnListDblClk(id, kLayerColOnOff);
            ASSERT_FALSE(services->layers().FindLayer(id)->isOpen()) << id;
        }
        QTest::mouseClick(window->NavigationBar()->Button(kPanelLayerList), Qt::LeftButton);
    }
    // The multi-preview panel opened from the navigation bar shows its one
    // port's layout: the first four windows, the other five hidden.
    MpipRects OpenedPanelsWindows()
    {
        QTest::mouseClick(window->NavigationBar()->Button(kPanelMultiPreview), Qt::LeftButton);
        auto *panel = qobject_cast<CMPIPDlg *>(host()->BuiltPanel(kPanelMultiPreview));
        if (!panel) {
            ADD_FAILURE() << "no multi-preview panel";
            return {};
        }
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(window->NavigationBar()->Button(kPanelMultiPreview)->IsDisabledLook());
        EXPECT_EQ(panel->Editor().PortCount(), 1);
        const _MPIP_INFO *record = panel->Editor().SelectedRecord();
        EXPECT_TRUE(record && record->outputPort() == kPreviewOutput);
        const MpipRects rects = panel->Editor().WindowRects();
        for (int k = 0; k < kMpipWindowCount; ++k)
            EXPECT_EQ(rects[std::size_t(k)].toQRect().isEmpty(), k >= 4) << k;
        return rects;
    }
};

TEST_F(ReopenedProject, SavedOpenedAndSavedAgainIsTheSameFileFamilyByFamily)
{
    // The processor's one multi-preview output shows four windows; three
    // more layers show with a transparency.
    std::string error;
    auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
    ASSERT_TRUE(state) << error;
    for (const int id : kFadedLayers) {
        sim::SimLayer &layer = state->layers[std::size_t(id)];
        layer.on = 1;
        layer.source = 0x1002;
        layer.transparency = std::uint8_t(90 + id % 100);
        layer.left = 40 + id;
        layer.top = 30;
        layer.width = 800;
        layer.height = 600;
    }
    StartLinkedWindow(*state);
    ASSERT_FALSE(HasFatalFailure());
    window->show();
    window->NavigationBar()->show();
    ASSERT_TRUE(FirstReadBackEnded());
    ASSERT_TRUE(Settled());
    // The operator closes them in the layer list: closed, they keep their
    // transparency, here and in the processor.
    CloseInLayerList(kFadedLayers);
    ASSERT_TRUE(SentFramesArrived());
    ASSERT_TRUE(Settled());
    const MpipRects read = MpipEditorHolder::Of(host())->Editor().WindowRects();
    QDir().mkpath(path(QStringLiteral("wall")));
    const QString first = path(QStringLiteral("wall/wall.pro"));
    const QString second = path(QStringLiteral("wall/again.pro"));
    // Both there already: the save writes them, no folder of their own.
    for (const QString &file : {first, second})
        ASSERT_TRUE(test::writeAll(file, test::utf16File(QString())));
    // The project has a scene (the panel would refuse to add one: the rich
    // wall holds more layers on a screen than a scene may).
    SetCurrentProjectFile(first);
    Scenes(host())->SetNames({QStringLiteral("Hall")});
    ASSERT_TRUE(SaveFromMenu(first));

    // Another day: the program starts again on the processor, whose closed
    // layers carry their transparency, and the project is opened.
    closeProgram();
    StartLinkedProgram();
    ASSERT_FALSE(HasFatalFailure());
    window->show();
    window->NavigationBar()->show();
    ASSERT_TRUE(FirstReadBackEnded(2));
    ASSERT_TRUE(Settled());
    projects->Commands().Hooks().chooseOpenFile = [first] { return first; };
    QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
    window->Menu().Trigger(MainMenu::kOpenProject);
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
    ASSERT_TRUE(loaded.at(0).at(1).toBool());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(OpenedPanelsWindows(), read);
    ASSERT_TRUE(SaveFromMenu(second));

    // Every family the project holds, with its sections in the first save.
    const struct {
        const char *family;
        int sections;
    } families[] = {
        {"ScreenType", 1},     {"INPUTNUMBER", 1},    {"INPUTPORT", 8},       {"4KAREASIGNALINFO", 4},
        {"SIGNALINFO", 8},     {"OUTPUTPORTNUMBER", 1}, {"OUTPUTPORT", 4},    {"SCREEN", 3},
        {"seams", 3},          {"LAYER", kLayerCount}, {"Scene", 1},          {"MPREVIEWNUMBER", 1},
        {"MPREVIEW", 1},       {"Group", 8},          {"GROUPSTRING", 1},     {"LOGOINFO", 3},
        {"MATRIX_SETTING", 1}, {"OutputGroup", 16},
    };
    auto saved = SectionsByFamily(first);
    auto again = SectionsByFamily(second);
    // The closed layers were saved with their transparency.
    const QStringList &layerLines = saved[QStringLiteral("LAYER")].lines;
    for (const int id : kFadedLayers) {
        const qsizetype at = layerLines.indexOf(QStringLiteral("[LAYER-%1]").arg(id));
        ASSERT_GE(at, 0) << id;
        const QStringList section = layerLines.mid(at, 18);
        EXPECT_TRUE(section.contains(QStringLiteral("LAYERONOFF=0"))) << id;
        EXPECT_TRUE(section.contains(QStringLiteral("LAYERTRANSPARENCY=%1").arg(90 + id % 100))) << id;
    }
    for (const auto &f : families) {
        SCOPED_TRACE(f.family);
        const QString family = QString::fromLatin1(f.family);
        EXPECT_EQ(saved[family].sections, f.sections);
        // As text, so that a failure shows the lines that differ.
        EXPECT_EQ(again[family].lines.join(u'\n').toStdString(), saved[family].lines.join(u'\n').toStdString());
    }
    EXPECT_EQ(saved.size(), std::size(families));
    EXPECT_EQ(again.size(), std::size(families));
    EXPECT_EQ(test::readAll(second), test::readAll(first));
}

// A scene holding an output list and a user layout of four windows on its
// multi-preview output, as the program writes one.
QString SceneWithAMultiPreviewLayout()
{
    QString text = QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=2\r\n[OUTPUTPORT-0]\r\nOUTPUTPORT=0\r\n"
                                  "[OUTPUTPORT-1]\r\nOUTPUTPORT=%1\r\n[MPREVIEWNUMBER]\r\nMPREVIEWNUM=1\r\n"
                                  "[MPREVIEW-0]\r\nMPREVIEWTYPE=64\r\nMPREVIEWOPPORT=%1\r\nMPREVIEWSELECT=1\r\n")
                       .arg(kPreviewOutput);
    for (int j = 0; j < kMpipWindowCount; ++j) {
        const bool on = j < 4;
        const int values[] = {0x1800 + j, 1920, 1080, 1920, 1080, 0, 0, 0, on ? 960 : 0, on ? 540 : 0,
                              on ? 960 * (j % 2) : 0, on ? 540 * (j / 2) : 0, on ? 1 : 0, j, 64, kPreviewOutput};
        const char *const keys[] = {"MPREVIEWIPPORT",    "MPIPLAYERCROP_HORG", "MPIPLAYERCROP_VORG",
                                    "MPIPLAYERCROP_HAC", "MPIPLAYERCROP_VAC",  "MPIPLAYERCROP_HS",
                                    "MPIPLAYERCROP_VS",  "MPIPLAYERCROP_ONOFF", "MPIPLAYERHAC",
                                    "MPIPLAYERVAC",      "MPIPLAYERHS",        "MPIPLAYERVS",
                                    "MPIPLAYERONOFF",    "MPIPLAYERID",        "MPIPLAYERMODE",
                                    "MPIPLAYERPORT"};
        for (std::size_t k = 0; k < std::size(keys); ++k)
            text += QStringLiteral("%1-%2=%3\r\n").arg(QLatin1String(keys[k])).arg(j).arg(values[k]);
    }
    return text;
}

TEST_F(ReopenedProject, ASceneShowsItsMultiPreviewLayoutInAProgramThatNeverMetAProcessor)
{
    prepare();
    startWindow();
    ASSERT_TRUE(showWholeWindow());
    ASSERT_TRUE(services->outputs().empty());
    QDir().mkpath(path(QStringLiteral("show")));
    const QString project = path(QStringLiteral("show/show.pro"));
    const QString scene = path(QStringLiteral("show/Hall.sce"));
    ASSERT_TRUE(test::writeAll(project, test::utf16File(QString())));
    ASSERT_TRUE(test::writeAll(scene, test::utf16File(SceneWithAMultiPreviewLayout())));
    SetCurrentProjectFile(project);
    Scenes(host())->SetNames({QStringLiteral("Hall")});

    // Switched to from the scene switch panel.
    QTest::mouseClick(window->NavigationBar()->Button(kPanelSceneSwitch), Qt::LeftButton);
    COperationDlg *sceneSwitch = SceneSwitchPanel(host());
    ASSERT_NE(sceneSwitch, nullptr);
    QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
    QTest::mouseDClick(sceneSwitch, Qt::LeftButton, {}, sceneSwitch->SlotTile(0).center());
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(10000));
    ASSERT_TRUE(loaded.at(0).at(1).toBool());
    ASSERT_TRUE(Settled());
    OpenedPanelsWindows();

    ASSERT_TRUE(SaveFromMenu(project));
    auto written = SectionsByFamily(project);
    auto read = SectionsByFamily(scene);
    for (const char *family : {"MPREVIEWNUMBER", "MPREVIEW"}) {
        SCOPED_TRACE(family);
        EXPECT_EQ(written[QString::fromLatin1(family)].lines, read[QString::fromLatin1(family)].lines);
    }
}

} // namespace
} // namespace slate
