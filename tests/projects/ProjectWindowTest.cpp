// The project commands and the start-up project on the real main window
// (offscreen), with the file dialogs answered by the test.
#include "ProjectTestSupport.h"
#include "device/files/ProfileCache.h"
#include "device/files/SettingsFile.h"
#include "projects/CGuideDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectTexts.h"
#include "shell/BusyDisplay.h"
#include "shell/MainWindowTexts.h"
#include "shell/ProjectFile.h"
#include "shell/ShellFixture.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "support/BoardReports.h"
#include "support/ButtonLook.h"
#include "support/LeftFiles.h"
#include "support/StoppedWrites.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "shell/StatusArea.h"
#include "workarea/CNavigationDlg.h"
#include "device/tables/OutputTable.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "device/files/IniDoc.h"
#include "device/tables/LayerTable.h"
#include "layers/CLayerDlg.h"
#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "layers/LayerProjectSection.h"
#include "projects/ScreenTypeSection.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/ScreenProjectSections.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A wall file as the program writes it: `screens` screens of 1920 x 1080 side
// by side, each on an output of its own, and the given layers open.
QByteArray WallFile(int screens, const std::vector<_LAYER_INFO> &open)
{
    OutputTable outputs;
    outputs.AllocOutputTable(screens);
    for (int i = 0; i < screens; ++i) {
        const PortId port = PortId(0x0200 + i);
        outputs.SetOutputPortInfo(_PORT_INFO{port, std::uint32_t(i), std::uint32_t(screens), QString()});
        _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), port);
        screen.name = DefaultScreenName(i + 1);
        screen.mosaicLeft = i * 1920;
        outputs.at(i)->screen = screen;
    }
    LayerTable layers;
    layers.InitLayers();
    for (const _LAYER_INFO &layer : open)
        layers.ApplyLayer(&layer);
    IniDoc doc;
    doc.SetValue(QStringLiteral("ScreenType"), QStringLiteral("Type"), ScreenTypeSection::TypeText(0));
    SaveOutputPortsToProject(&doc, outputs);
    SaveScreensToProject(&doc, outputs);
    SaveLayersToProject(&doc, layers.records());
    return doc.Utf16LeWithMark();
}

_LAYER_INFO OpenLayer(int id, int left, int top, int width, int height)
{
    _LAYER_INFO layer;
    layer.id = id;
    layer.onOff = 1;
    layer.HS = left;
    layer.VS = top;
    layer.HACTIVE = width;
    layer.VACTIVE = height;
    return layer;
}

// What the layer list and the canvas show of the layers: every row as the
// list paints it, the selected row, the canvas's selected item, its layer and
// screen items.
struct LayerView {
    std::vector<QImage> rows;
    int currentRow = -1;
    std::optional<CellKey> canvasSelection;
    std::vector<std::pair<int, QRect>> layerItems; // id, canvas rectangle
    std::vector<std::pair<QString, QRect>> screenItems; // label, canvas rectangle

    bool operator==(const LayerView &) const = default;
};

// A UDP port bound on a loopback address and never read.
struct BoundUdpPort {
    int fd = -1;
    std::uint16_t port = 0;

    static std::optional<BoundUdpPort> Open(const char *address)
    {
        BoundUdpPort bound;
        bound.fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        socklen_t size = sizeof at;
        if (bound.fd < 0 || ::inet_pton(AF_INET, address, &at.sin_addr) != 1
            || ::bind(bound.fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0
            || ::getsockname(bound.fd, reinterpret_cast<sockaddr *>(&at), &size) != 0)
            return std::nullopt;
        bound.port = ntohs(at.sin_port);
        return bound;
    }
    BoundUdpPort() = default;
    BoundUdpPort(BoundUdpPort &&other) noexcept : fd(std::exchange(other.fd, -1)), port(other.port) {}
    BoundUdpPort &operator=(BoundUdpPort &&) = delete;
    ~BoundUdpPort()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct ProjectWindowTest : ShellFixture {
    void start(const QString &infoIni = {})
    {
        if (!infoIni.isEmpty()) {
            ASSERT_TRUE(test::writeAll(path("Info.ini"), infoIni.toUtf8()));
            // Written in the loop turn in which the last run's close read it.
            ForgetCachedProfile(path("Info.ini"));
        }
        prepare();
        startWindow();
    }
    // The window and services of one run gone; the next run's boxes answered OK and counted anew.
    void endRun()
    {
        window.reset();
        stopServices();
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            return QMessageBox::Ok;
        });
        messages.clear();
    }
    int layoutMode() const { return window->WorkArea()->PaintDlg()->LayoutMode(); }
    void setLayoutMode(int mode) { window->WorkArea()->PaintDlg()->SetLayoutMode(mode); }
    bool waitLoad(QSignalSpy &spy) { return spy.count() > 0 || spy.wait(5000); }
    // File > Save Project, answered "walls/Hall.pro": the project in a folder
    // of its own, now the current one.
    QString saveHallProject()
    {
        QDir().mkpath(path("walls"));
        projects->Commands().Hooks().chooseSaveFile = [this] { return path("walls/Hall.pro"); };
        window->Menu().Trigger(MainMenu::kSaveProject);
        EXPECT_TRUE(waitSave());
        return CurrentProjectFile();
    }
    bool waitSave()
    {
        QSignalSpy spy(&projects->Session(), &ProjectSession::saveFinished);
        return spy.wait(5000);
    }
    LayerView layerView() const
    {
        LayerView view;
        const CListCtrlCl &list = LayerListPanelOf(window->WorkArea())->list();
        int width = 0;
        for (int column = 0; column < list.columnCount(); ++column)
            width += list.columnWidth(column);
        for (int row = 0; row < list.rowCount(); ++row) {
            QImage image(width, list.rowHeight(row), QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            for (int column = 0, x = 0; column < list.columnCount(); x += list.columnWidth(column++))
                list.PaintCell(&painter, QRect(x, 0, list.columnWidth(column), image.height()), row, column);
            painter.end();
            view.rows.push_back(image);
        }
        view.currentRow = list.currentRow();
        const CanvasModel &model = window->WorkArea()->PaintDlg()->canvas().model();
        if (const CCell *current = model.current())
            view.canvasSelection = current->key();
        for (const auto &cell : model.items())
            if (cell->isLayer())
                view.layerItems.emplace_back(cell->m_nLayerId, cell->m_rcCanvas.toQRect());
            else
                view.screenItems.emplace_back(cell->m_strLabel, cell->m_rcCanvas.toQRect());
        return view;
    }
    void openProject(const QString &file)
    {
        projects->Commands().Hooks().chooseOpenFile = [file] { return file; };
        QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
        window->Menu().Trigger(MainMenu::kOpenProject);
        ASSERT_TRUE(waitLoad(loaded));
        ASSERT_TRUE(loaded.first().at(1).toBool());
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

// A last project that is not there is told, and nothing is made for it, at
// the start or at the close: the program begins and closes on a new project.
TEST_F(ProjectWindowTest, AMissingLastProjectIsToldAndNothingIsMadeForIt)
{
    start(QStringLiteral("[Project]\nFilePath=") + path("gone/wall.pro") + "\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.empty(); }));
    const QString begun = CurrentProjectFile();
    EXPECT_NE(begun, path("gone/wall.pro"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("The last project %1 is not there (moved, removed, or on a "
                                                         "share not mounted). A new project begins as %2; open the "
                                                         "last one with Open Project once it is back.")
                                              .arg(path("gone/wall.pro"), begun)});
    EXPECT_TRUE(test::TakesInput(window.get()));
    setLayoutMode(2);
    ASSERT_TRUE(window->OnClose());
    EXPECT_TRUE(fileText(begun).startsWith(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n")));
    EXPECT_EQ(Settings().ProjectFilePath(), begun);
    EXPECT_FALSE(QFileInfo::exists(path("gone")));
}

// A last project whose path is longer than 255 characters (a long name, or
// a short one deep in folders) is opened again at the next start, from its
// whole path, and no file is made where its first 255 characters lead.
TEST_F(ProjectWindowTest, ALastProjectWithALongPathIsOpenedAgain)
{
    QString deep = path("walls");
    for (int level = 0; level < 9; ++level)
        deep += QStringLiteral("/level-%1-of-nine-folders-deep").arg(level);
    const struct {
        const char *what;
        QString chosen;
    } cases[] = {
        {"a 251-character name", path("walls/") + QString(247, QLatin1Char('h')) + QStringLiteral(".pro")},
        {"nine folders deep", deep + QStringLiteral("/Hall.pro")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.chosen).path()));
        QFile::remove(path("Info.ini")); // a first start
        start();
        projects->Commands().Hooks().chooseSaveFile = [chosen = c.chosen] { return chosen; };
        setLayoutMode(2);
        window->Menu().Trigger(MainMenu::kSaveProject);
        ASSERT_TRUE(waitSave());
        const QString saved = CurrentProjectFile();
        ASSERT_GT(saved.size(), 255);
        ASSERT_TRUE(window->OnClose());
        window.reset();
        stopServices();
        messages.clear();

        start();
        QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
        ASSERT_TRUE(waitLoad(loaded));
        EXPECT_TRUE(loaded.first().at(1).toBool());
        EXPECT_EQ(CurrentProjectFile(), saved);
        EXPECT_EQ(layoutMode(), 2);
        EXPECT_TRUE(messages.empty()) << messageTexts().join(u'\n').toStdString();
        ASSERT_TRUE(window->OnClose());
        EXPECT_EQ(Settings().ProjectFilePath(), saved);
        EXPECT_FALSE(QFileInfo::exists(saved.left(255)));
        window.reset();
        stopServices();
        messages.clear();
    }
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

TEST_F(ProjectWindowTest, AProjectOpenedOverAnotherShowsItsLayersAsWhenOpenedFirst)
{
    start();
    // The hall: one screen, layers 0-2 open, layer 1 with a red border at
    // half transparency. The wall: two screens, layers 0-5 open elsewhere.
    _LAYER_INFO bordered = OpenLayer(1, 960, 0, 960, 540);
    bordered.borderOn = 1;
    bordered.borderRed = 255;
    bordered.transparency = 50;
    const QString hall = path("hall.pro"), wall = path("wall.pro");
    ASSERT_TRUE(test::writeAll(hall, WallFile(1, {OpenLayer(0, 0, 0, 960, 540), bordered,
                                                  OpenLayer(2, 0, 540, 1920, 540)})));
    std::vector<_LAYER_INFO> wallLayers;
    for (int id = 0; id < 6; ++id)
        wallLayers.push_back(OpenLayer(id, (id % 2) * 1920 + 100, (id / 2) * 300, 640, 300));
    ASSERT_TRUE(test::writeAll(wall, WallFile(2, wallLayers)));

    ASSERT_NO_FATAL_FAILURE(openProject(hall));
    const LayerView first = layerView();
    ASSERT_NO_FATAL_FAILURE(openProject(wall));
    const LayerView other = layerView();
    ASSERT_NO_FATAL_FAILURE(openProject(hall));
    const LayerView again = layerView();

    ASSERT_EQ(first.rows.size(), std::size_t(kLayerCount));
    EXPECT_TRUE(other.rows != first.rows);
    EXPECT_TRUE(again == first);
    // The rows say what the hall holds, and the wall's layers 3-5 are closed.
    const CListCtrlCl &list = LayerListPanelOf(window->WorkArea())->list();
    const QStringList onOff{list.GetItemText(0, 7), list.GetItemText(1, 7), list.GetItemText(2, 7),
                            list.GetItemText(3, 7), list.GetItemText(5, 7)};
    EXPECT_EQ(onOff, QStringList({"On", "On", "On", "Off", "Off"}));
    EXPECT_EQ(list.GetItemText(1, 2), QStringLiteral("960"));
    EXPECT_EQ(list.GetItemText(1, 6), QStringLiteral("50"));
    EXPECT_EQ(list.GetItemText(3, 2), QStringLiteral("0"));
    ASSERT_EQ(again.layerItems.size(), 3u);
    EXPECT_EQ(other.screenItems.size(), 2u);
    EXPECT_EQ(again.screenItems.size(), 1u);
    // The last layer window made is the one selected.
    EXPECT_EQ(again.canvasSelection, CellKey::Layer(2));
    EXPECT_TRUE(messages.empty());
}

// Canvas items remember how they were placed and take that again when a load
// makes them as they were. A wall with odd offsets and sizes, overlapping
// layers and edges at 0 and 1, opened again at a zoom it was shown at before,
// shows the same picture whatever was opened and zoomed in between.
TEST_F(ProjectWindowTest, AnOddWallOpenedAgainShowsTheSamePictureAtEachZoom)
{
    start();
    window->Status().Stop(); // its lamps blink on a timer
    window->show();
    CPaintDlg &paint = *window->WorkArea()->PaintDlg();
    CPictureCtrl &canvas = paint.canvas();
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas.isVisible(); }));
    _LAYER_INFO bordered = OpenLayer(1, 333, 101, 1921, 1081); // over layer 0
    bordered.borderOn = 1;
    bordered.borderGreen = 200;
    const QString odd = path("odd.pro"), wall = path("wall.pro");
    ASSERT_TRUE(test::writeAll(odd, WallFile(3, {OpenLayer(0, 7, 3, 641, 539), bordered, OpenLayer(5, 3841, 1079, 3, 2),
                                                 OpenLayer(9, 1, 0, 1920, 1080), OpenLayer(12, 0, 1, 5, 1079),
                                                 OpenLayer(431, 4000, 500, 777, 333)})));
    // Fewer layers: the odd wall's other items wait, as they were, for its next open.
    ASSERT_TRUE(test::writeAll(wall, WallFile(3, {OpenLayer(0, 100, 0, 640, 300), OpenLayer(1, 1380, 300, 640, 300)})));
    const auto picture = [&] {
        QApplication::processEvents(); // the repaint the load queued
        return canvas.grab(canvas.visibleRegion().boundingRect()).toImage();
    };

    const double first = paint.ZoomUniform(), other = 3.25;
    struct Step {
        const char *name;
        double zoom;
        QString file;
    };
    // A zoom is set before an open, over what the step before showed.
    const Step steps[] = {
        {"first, at another zoom", other, odd},
        {"at the first zoom", first, odd},
        {"another wall over it", first, wall},
        {"at the other zoom, set over the other wall", other, odd},
        {"the other wall again", other, wall},
        {"back at the first zoom, set over the other wall", first, odd},
        {"again", first, odd},
    };
    std::map<double, std::pair<QImage, LayerView>> shown;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (paint.ZoomUniform() != step.zoom)
            paint.SetZoom(paint.ZoomDifferent(), step.zoom);
        ASSERT_NO_FATAL_FAILURE(openProject(step.file));
        if (step.file != odd)
            continue;
        const QImage now = picture();
        ASSERT_FALSE(now.isNull());
        const LayerView view = layerView();
        ASSERT_EQ(view.layerItems.size(), 6u);
        const auto [at, made] = shown.try_emplace(step.zoom, now, view);
        if (made)
            continue;
        EXPECT_TRUE(at->second.first == now);
        EXPECT_EQ(at->second.second.layerItems, view.layerItems);
        EXPECT_EQ(at->second.second.screenItems, view.screenItems);
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[first].second.layerItems, shown[other].second.layerItems);
    EXPECT_TRUE(messages.empty());
}

// A layer whose source a multi-preview port shows says so on the canvas; a
// project opened through Open Project (its layer items made again) shows the
// same text as the port set by hand does, and only on that layer.
TEST_F(ProjectWindowTest, AnOpenedProjectsLayersKeepTheirMultiPreviewPortText)
{
    start();
    constexpr PortId kShown = 0x1000, kOther = 0x1801, kPreviewOutput = 0x6000;
    _LAYER_INFO shown = OpenLayer(0, 0, 0, 960, 540);
    shown.source = kShown;
    _LAYER_INFO other = OpenLayer(1, 960, 0, 960, 540);
    other.source = kOther;
    const QString hall = path("hall.pro");
    ASSERT_TRUE(test::writeAll(hall, WallFile(1, {shown, other})));
    ASSERT_NO_FATAL_FAILURE(openProject(hall));

    LayerList *layers = LayerListOf(window->WorkArea());
    ASSERT_TRUE(layers);
    layers->SetMpipPort(kPreviewOutput, kShown);
    const CanvasModel &model = window->WorkArea()->PaintDlg()->canvas().model();
    auto extra = [&](int id) -> std::optional<QString> {
        const CCell *cell = model.FindLayer(id);
        return cell && cell->m_bShowExtra ? std::optional<QString>(cell->m_strExtra) : std::nullopt;
    };
    const std::optional<QString> byHand = extra(0);
    ASSERT_TRUE(byHand);
    EXPECT_TRUE(byHand->startsWith("Multi-Pre. Port:"));
    EXPECT_EQ(extra(1), std::nullopt);

    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_NO_FATAL_FAILURE(openProject(hall));
        ASSERT_TRUE(model.FindLayer(0));
        EXPECT_EQ(extra(0), byHand);
        EXPECT_EQ(extra(1), std::nullopt);
    }
    EXPECT_TRUE(messages.empty());
}

// With the "Network Display Board" switch on and display boards reported,
// the load's end starts decoding: the loaded layers' items are there when
// the players are handed to the canvas. With it off, the previews stop and
// the items are those of the layers, made once.
TEST_F(ProjectWindowTest, TheLoadedLayersHaveTheirItemsWhenThePreviewStartsOrStops)
{
    start();
    const std::optional<BoundUdpPort> previewPort = BoundUdpPort::Open("127.0.0.237");
    ASSERT_TRUE(previewPort); // where the start datagrams go, unanswered
    services->link().SetPeerIp(QStringLiteral("127.0.0.2"));
    WorkAreaPreview &preview = window->WorkArea()->Preview();
    WorkAreaPreview::Config config;
    config.boardPort = previewPort->port;
    preview.Configure(config);
    // One display board pair behind the Ethernet output of index 3 (127.0.0.237).
    const PortId ethOut = MakePortId(3, 0, PortType::OutEthernet), ethOut2 = MakePortId(4, 0, PortType::OutEthernet);
    OutputTable &outputs = services->outputs();
    outputs.FreeOutputTable();
    outputs.AllocOutputTable(2);
    outputs.SetOutputPortInfo({ethOut, 0, 2, {}});
    outputs.SetOutputPortInfo({ethOut2, 1, 2, {}});
    test::ReportBoards(window->Sync().Model(), {ethOut, ethOut2});
    ASSERT_TRUE(preview.HasBoards());

    const QString wall = path("wall.pro");
    ASSERT_TRUE(test::writeAll(wall, WallFile(2, {OpenLayer(0, 0, 0, 960, 540), OpenLayer(4, 1920, 0, 960, 540),
                                                  OpenLayer(7, 2000, 540, 1000, 500)})));
    const CanvasModel &canvas = window->WorkArea()->PaintDlg()->canvas().model();
    const auto layerItems = [&canvas] {
        std::vector<int> ids;
        for (const auto &cell : canvas.items())
            if (cell->isLayer())
                ids.push_back(cell->m_nLayerId);
        return ids;
    };
    std::vector<std::vector<int>> itemsAtStart;
    QObject::connect(&preview, &WorkAreaPreview::decodeStreamsHanded, &preview, [&](PreviewReceiver *players, bool on) {
        if (players && on)
            itemsAtStart.push_back(layerItems());
    });
    ASSERT_FALSE(window->Menu().BoardPreview());
    ASSERT_NO_FATAL_FAILURE(openProject(wall));
    EXPECT_TRUE(itemsAtStart.empty());
    EXPECT_EQ(layerItems(), (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(preview.receiver().runningPairs(), 0);
    const LayerView stopped = layerView();

    window->Menu().Trigger(MainMenu::kNetworkDisplayBoard); // on
    ASSERT_TRUE(window->Menu().BoardPreview());
    itemsAtStart.clear();
    ASSERT_NO_FATAL_FAILURE(openProject(wall));
    EXPECT_EQ(itemsAtStart, (std::vector<std::vector<int>>{{0, 4, 7}}));
    EXPECT_EQ(preview.receiver().runningPairs(), 1);
    EXPECT_EQ(layerItems(), (std::vector<int>{0, 4, 7}));
    // Started, nothing made the layer windows again: none is selected.
    EXPECT_EQ(layerView().canvasSelection, std::nullopt);
    EXPECT_EQ(stopped.canvasSelection, CellKey::Layer(7));
    EXPECT_TRUE(messages.empty());
}

// The window's pixels as its backing store holds them.
QImage ShownPixels(QWidget *window)
{
    return window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
}

// A load repaints what it changed, not the whole window: after each Open
// Project, from either view, with the items new or made again over kept
// pictures, every shown window of the program shows what a full repaint shows.
TEST_F(ProjectWindowTest, AfterAnOpenTheWindowsShowWhatAFullRepaintWould)
{
    start();
    window->Status().Stop(); // its lamps blink on a timer
    ASSERT_TRUE(showWholeWindow());
    for (int type = 0; type < kPanelCount; ++type) {
        ASSERT_TRUE(test::ClickAsOperator(window->NavigationBar()->Button(type))) << type;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QWidget *panel = window->WorkArea()->Panel(PanelType(type));
            return panel && panel->isVisible();
        })) << type;
    }
    _LAYER_INFO bordered = OpenLayer(1, 960, 0, 960, 540);
    bordered.borderOn = 1;
    bordered.borderRed = 255;
    const QString hall = path("hall.pro"), wall = path("wall.pro");
    ASSERT_TRUE(test::writeAll(hall, WallFile(2, {OpenLayer(0, 0, 0, 960, 540), bordered,
                                                  OpenLayer(2, 2000, 540, 1920, 540)})));
    std::vector<_LAYER_INFO> wallLayers;
    for (int id = 0; id < 6; ++id)
        wallLayers.push_back(OpenLayer(id, (id % 3) * 1280 + 100, (id / 3) * 300, 640, 300));
    ASSERT_TRUE(test::writeAll(wall, WallFile(3, wallLayers)));

    struct Step {
        const char *name;
        QString file;
        int tab; // clicked before the open; 0 for none
    };
    const Step steps[] = {
        {"first, from the output view", hall, COrrin_SlateDlg::kTabOutput},
        {"another over it", wall, 0},
        {"the first again, from the layer view", hall, COrrin_SlateDlg::kTabLayer},
        {"the first again, from the output view", hall, COrrin_SlateDlg::kTabOutput},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.tab) {
            ASSERT_TRUE(test::ClickAsOperator(window->control(step.tab)));
            QApplication::processEvents();
        }
        projects->Commands().Hooks().chooseOpenFile = [file = step.file] { return file; };
        QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kOpenProject)));
        ASSERT_TRUE(waitLoad(loaded));
        ASSERT_TRUE(loaded.first().at(1).toBool());
        QApplication::processEvents(); // the repaint the load queued
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            if (!shown->isVisible() || !shown->windowHandle())
                continue;
            const QImage before = ShownPixels(shown);
            ASSERT_FALSE(before.isNull());
            shown->repaint();
            EXPECT_TRUE(before == ShownPixels(shown)) << shown->metaObject()->className();
        }
    }
    EXPECT_TRUE(messages.empty());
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

// Beside the project lie the operator's own copies, whatever they are
// named, the temporary a killed save of it left, and the temporary of a save
// of it still at work (another running copy of the program): the operator's
// save removes the killed save's temporary alone, looking for it by name
// without reading the folder, and the other save ends.
TEST_F(ProjectWindowTest, ASaveRemovesOnlyWhatKilledSavesOfItsFileLeftBehind)
{
    start();
    const QString project = saveHallProject();
    ASSERT_EQ(project, path("walls/Hall/Hall.pro"));

    test::HeldWrite stillWriting(project);
    ASSERT_FALSE(stillWriting.Temporary().isEmpty());
    const QString killed = test::LeaveKilledWrite(project);
    ASSERT_FALSE(killed.isEmpty());
    QStringList kept;
    for (const QString &ending : test::OperatorCopyEndings())
        kept << project + ending;
    kept << path("walls/Hall/other.pro") + QFileInfo(killed).fileName().mid(QStringLiteral("Hall.pro").size());
    for (const QString &file : kept)
        ASSERT_TRUE(test::Leave(file)) << file.toStdString();

    projects->Commands().Hooks().chooseSaveFile = [project] { return project; };
    QSignalSpy saved(&projects->Session(), &ProjectSession::saveFinished);
    const int listed = platform::FoldersListed();
    window->Menu().Trigger(MainMenu::kSaveProject);
    ASSERT_TRUE(saved.count() > 0 || saved.wait(5000));
    ASSERT_EQ(saved.first().at(0).toString(), project);
    ASSERT_TRUE(saved.first().at(1).toBool());
    EXPECT_EQ(platform::FoldersListed(), listed);
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_TRUE(QFile::exists(stillWriting.Temporary()));
    for (const QString &file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(stillWriting.Release());
}

// Projects named as long as a folder takes, in any script: Save Project
// keeps each, with nothing of its own left beside it, and so does the close.
TEST_F(ProjectWindowTest, ProjectsWithTheLongestNamesAreSaved)
{
    start();
    QDir().mkpath(path("walls"));
    // File names of 238, 247 and 248 bytes.
    const QStringList titles = {QString(78, QChar(0x5899)), QString(81, QChar(0x5899)), QString(244, QLatin1Char('h'))};
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        const QString chosen = path("walls/") + title + QStringLiteral(".pro");
        projects->Commands().Hooks().chooseSaveFile = [chosen] { return chosen; };
        setLayoutMode(2);
        window->Menu().Trigger(MainMenu::kSaveProject);
        ASSERT_TRUE(waitSave());
        const QString saved = path("walls/") + title + QLatin1Char('/') + title + QStringLiteral(".pro");
        EXPECT_TRUE(fileText(saved).startsWith(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n")));
        EXPECT_EQ(CurrentProjectFile(), saved);
        EXPECT_EQ(QDir(QFileInfo(saved).path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QFileInfo(saved).fileName()});
    }
    EXPECT_TRUE(messages.empty());
    setLayoutMode(1);
    ASSERT_TRUE(window->OnClose());
    EXPECT_TRUE(fileText(CurrentProjectFile()).startsWith(QStringLiteral("[ScreenType]\r\nType=LED_SCREEN_DIFFERENT\r\n")));
}

// A project kept as a link to a file elsewhere (a shared folder): Save
// Project writes the file it leads to, which keeps its owner, group and
// mode, and the link stays; onto a read-only file it says why and leaves it.
TEST_F(ProjectWindowTest, SaveProjectOntoALinkWritesTheFileItLeadsTo)
{
    start();
    QDir().mkpath(path("shared"));
    QDir().mkpath(path("walls"));
    const QString target = path("shared/Hall.pro");
    ASSERT_TRUE(test::writeAll(target, test::utf16File(QStringLiteral("[ScreenType]\r\nType=LED_SCREEN_SAME\r\n"))));
    const QByteArray native = QFile::encodeName(target);
    ASSERT_EQ(::chmod(native.constData(), 0664), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native.constData(), 4321, 8765), 0);
    }
    const QString link = path("walls/Hall.pro");
    ASSERT_TRUE(QFile::link(target, link));
    const auto stat = [&native] {
        struct stat info {};
        ::stat(native.constData(), &info);
        return info;
    };
    const auto entries = [this](const char *folder) {
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    projects->Commands().Hooks().chooseSaveFile = [link] { return link; };

    setLayoutMode(2);
    window->Menu().Trigger(MainMenu::kSaveProject);
    ASSERT_TRUE(waitSave());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(fileText(target).startsWith(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n")));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(CurrentProjectFile(), link);
    EXPECT_EQ(stat().st_mode & 0777, 0664u);
    if (root) {
        EXPECT_EQ(stat().st_uid, uid_t(4321));
        EXPECT_EQ(stat().st_gid, gid_t(8765));
    }
    EXPECT_EQ(entries("shared"), QStringList{"Hall.pro"});
    EXPECT_EQ(entries("walls"), QStringList{"Hall.pro"});

    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    const QByteArray before = test::readAll(target);
    setLayoutMode(0);
    window->Menu().Trigger(MainMenu::kSaveProject);
    ASSERT_TRUE(waitSave());
    // Whose it is, where it is another account's.
    const struct passwd *account = ::getpwuid(4321);
    const QString readOnly = !root ? QStringLiteral("the file is read-only")
                                   : QStringLiteral("the file is the account %1's and read-only")
                                         .arg(account ? QString::fromLocal8Bit(account->pw_name) : QStringLiteral("4321"));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("The project could not be saved to %1: %2. "
                                                         "The file there was kept as it was.")
                                              .arg(link, readOnly)});
    EXPECT_EQ(test::readAll(target), before);
    EXPECT_EQ(stat().st_mode & 0777, 0444u);
    EXPECT_EQ(entries("shared"), QStringList{"Hall.pro"});
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
}

// Save Project onto a link that leads to no file (a share not mounted) is
// refused, and says why: no folder is made for it, nothing is written
// anywhere, and the project stays the current one.
TEST_F(ProjectWindowTest, SaveProjectOntoALinkToNothingIsRefusedAndSaysWhy)
{
    start();
    services->jobs().Drain(); // the start-up's clean-up: no job before the save
    QDir().mkpath(path("l"));
    const QString link = path("l/D.pro");
    ASSERT_EQ(::symlink("../else/none.pro", QFile::encodeName(link).constData()), 0);
    const QString before = CurrentProjectFile();
    projects->Commands().Hooks().chooseSaveFile = [link] { return link; };
    window->Menu().Trigger(MainMenu::kSaveProject);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("The project could not be saved to %1: it is a link that "
                                                         "leads to no file.")
                                              .arg(link)});
    EXPECT_EQ(projects->Session().Pending(), 0);
    EXPECT_EQ(CurrentProjectFile(), before);
    EXPECT_EQ(QDir(path("l")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"D.pro"});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("else")));
    EXPECT_TRUE(test::TakesInput(window.get()));
}

// Files the program may not remove, named as the temporaries a save of the
// project takes, block its save: the save says what is in the way, not
// that other saves are at work.
TEST_F(ProjectWindowTest, ASaveBlockedByFilesThatCannotBeRemovedSaysWhatBlocksIt)
{
    start();
    const QString project = saveHallProject();
    ASSERT_EQ(project, path("walls/Hall/Hall.pro"));
    const QByteArray before = test::readAll(project);
    for (int n = 0; n < 8; ++n)
        ASSERT_TRUE(QDir().mkpath(project + QStringLiteral(".orrin-slate-save-00000%1").arg(n)));

    projects->Commands().Hooks().chooseSaveFile = [project] { return project; };
    setLayoutMode(2);
    window->Menu().Trigger(MainMenu::kSaveProject);
    ASSERT_TRUE(waitSave());
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("The project could not be saved to %1: the names its save needs beside it are "
                                         "taken by files the program may not remove, such as "
                                         "\"Hall.pro.orrin-slate-save-000000\". The file there was kept as it was.")
                              .arg(project)});
    EXPECT_EQ(test::readAll(project), before);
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
    services->jobs().Drain(); // the start-up's clean-up: no job before the wizard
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
        // What a save killed mid-write left beside it goes at the start.
        const QString left = file + QStringLiteral(".orrin-slate-save-a1B2c3");
        ASSERT_TRUE(test::writeAll(left, QByteArray("half")));
        const QByteArray before = QFileInfo(file).size() < (1 << 20) ? test::readAll(file) : QByteArray();
        const qint64 sizeBefore = QFileInfo(file).size();
        start(QStringLiteral("[Project]\nFilePath=") + file + "\n");
        QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
        ASSERT_TRUE(waitLoad(loaded));
        // The start-up's clean-up runs on the job queue, after the load.
        services->jobs().Drain();
        EXPECT_FALSE(QFile::exists(left));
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
        endRun();
    }
}

// A project whose output count is below zero or disagrees with its port
// sections, whose screens, input signals or multi-preview layouts do not fit
// its ports (one on a port it does not list, two on one port, two screens
// with one id), or whose screens' values had to be brought into range: the
// load, at the start or by File > Open Project, says so in one message, and
// neither File > Exit > OK nor the session's end (the way SIGTERM takes)
// writes what the program holds of it over the file; Yes to the close's
// question does.
TEST_F(ProjectWindowTest, ADamagedOrRangedProjectIsToldOnceAndKeptAtTheClose)
{
    QDir().mkpath(path("shows"));
    // Three output ports, the third a multi-preview output, and two screens,
    // with their seams; the second screen's id and port as given, and more
    // sections.
    const auto project = [](const QString &count, const QString &secondScreen, const QString &secondSeam,
                            int secondId = 2, int secondPort = 129, const QString &more = {}) {
        QString text = QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n") + more
                       + QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=") + count + "\r\n";
        const int ports[] = {128, 129, 0x1002};
        for (int n = 0; n < 3; ++n)
            text += QStringLiteral("[OUTPUTPORT-%1]\r\nOUTPUTPORT=%2\r\n").arg(n).arg(ports[n]);
        const auto screen = [](int section, int id, int port, const QString &geometry) {
            return QStringLiteral("[SCREEN-%1]\r\nSCREENID=%2\r\nSCREENNAME=Wall %1\r\nSCREENSRC=%3\r\n"
                                  "SCREENRESOHACT=1920\r\nSCREENRESOVACT=1080\r\n")
                       .arg(section)
                       .arg(id)
                       .arg(port)
                   + geometry + QStringLiteral("SCREENSTATUS=1\r\nUY2_P-3=0\r\n");
        };
        text += screen(1, 1, 128, QStringLiteral("SCREENMOSICHS=0\r\nSCREENMOSICVS=0\r\nSCREENMOSICWIDTH=1920\r\n"
                                                 "SCREENMOSICHEIGHT=1080\r\n"));
        text += QStringLiteral("[128]\r\nLEFTSEAM=4\r\nRIGHTSEAM=4\r\nTOPSEAM=0\r\nBOTTOMSEAM=0\r\n");
        text += screen(2, secondId, secondPort, secondScreen);
        // Port 129's seams, whichever screen stands on it.
        text += QStringLiteral("[129]\r\n") + secondSeam + QStringLiteral("RIGHTSEAM=4\r\nTOPSEAM=0\r\nBOTTOMSEAM=0\r\n");
        return test::utf16File(text);
    };
    const QString inRange = QStringLiteral("SCREENMOSICHS=1920\r\nSCREENMOSICVS=0\r\nSCREENMOSICWIDTH=1920\r\n"
                                           "SCREENMOSICHEIGHT=1080\r\n");
    const QString seam = QStringLiteral("LEFTSEAM=4\r\n");
    // Two input ports, and the signals of the ports given.
    const auto inputs = [](std::initializer_list<int> signalled) {
        QString text = QStringLiteral("[INPUTNUMBER]\r\nNUMBER=2\r\n[INPUTPORT-0]\r\nIPPORT=6144\r\nPORTNAME=\r\n"
                                      "PORTSRC=0\r\n[INPUTPORT-1]\r\nIPPORT=6145\r\nPORTNAME=\r\nPORTSRC=0\r\n");
        int section = 0;
        for (int port : signalled)
            text += QStringLiteral("[SIGNALINFO-%1]\r\nINPUTPORT=%2\r\nSIGNALHACTIVE=1920\r\nSIGNALVACTIVE=1080\r\n"
                                   "MATRIXOPID=0\r\n")
                        .arg(section++)
                        .arg(port);
        return text;
    };
    const QString damaged = QStringLiteral("is damaged");
    struct Case {
        const char *name;
        QByteArray bytes;
        QString told;
    };
    const Case cases[] = {
        {"a count below zero", project("-7", inRange, seam), damaged},
        {"a count of 0 with three port sections", project("0", inRange, seam), damaged},
        {"a count of 2 with three port sections", project("2", inRange, seam), damaged},
        {"a count of 5 with port sections 0-2", project("5", inRange, seam), damaged},
        {"a screen on a port the project does not list", project("3", inRange, seam, 2, 999), damaged},
        {"two screens on one port", project("3", inRange, seam, 2, 128), damaged},
        {"two screens with one id", project("3", inRange, seam, 1, 129), damaged},
        {"a signal on an input port the project does not list",
         project("3", inRange, seam, 2, 129, inputs({6144, 6200})), damaged},
        {"two signals for one input port", project("3", inRange, seam, 2, 129, inputs({6144, 6144})), damaged},
        {"two multi-preview layouts for one output port",
         project("3", inRange, seam, 2, 129,
                 QStringLiteral("[MPREVIEWNUMBER]\r\nMPREVIEWNUM=1\r\n[MPREVIEW-0]\r\nMPREVIEWTYPE=4\r\n"
                                "MPREVIEWOPPORT=4098\r\nMPIPLAYERONOFF-0=1\r\nMPIPLAYERPORT-0=4098\r\n"
                                "[MPREVIEW-1]\r\nMPREVIEWTYPE=9\r\nMPREVIEWOPPORT=4098\r\nMPIPLAYERONOFF-1=1\r\n"
                                "MPIPLAYERPORT-1=4098\r\n")),
         damaged},
        {"a size, a position and a seam out of range",
         project("3",
                 QStringLiteral("SCREENMOSICHS=99999999999\r\nSCREENMOSICVS=0\r\nSCREENMOSICWIDTH=70000\r\n"
                                "SCREENMOSICHEIGHT=1080\r\n"),
                 QStringLiteral("LEFTSEAM=12345678901\r\n")),
         QStringLiteral("3 value(s) of the project")},
    };
    enum class Load { AtStart, OpenProject };
    enum class Close { ExitOk, SessionEnd, ExitYes };
    const std::pair<Load, Close> runs[] = {
        {Load::AtStart, Close::ExitOk},
        {Load::AtStart, Close::SessionEnd},
        {Load::OpenProject, Close::ExitOk},
        {Load::OpenProject, Close::ExitYes},
    };
    for (const Case &c : cases) {
        for (const auto &[load, close] : runs) {
            SCOPED_TRACE(std::string(c.name) + (load == Load::AtStart ? ", at the start" : ", File > Open Project")
                         + (close == Close::ExitOk       ? ", File > Exit > OK"
                            : close == Close::ExitYes    ? ", File > Exit > OK, Yes"
                                                         : ", the session's end"));
            const QString file = path("shows/wall.pro");
            ASSERT_TRUE(test::writeAll(file, c.bytes));
            std::optional<QSignalSpy> loaded;
            if (load == Load::AtStart) {
                start(QStringLiteral("[Project]\nFilePath=") + file + "\n");
                loaded.emplace(&projects->Session(), &ProjectSession::loadFinished);
            } else {
                start(QStringLiteral("[Project]\n")); // no last project: a new one is made
                ASSERT_TRUE(showWholeWindow());
                projects->Commands().Hooks().chooseOpenFile = [file] { return file; };
                loaded.emplace(&projects->Session(), &ProjectSession::loadFinished);
                ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kOpenProject)));
            }
            ASSERT_TRUE(waitLoad(*loaded));
            ASSERT_EQ(CurrentProjectFile(), file);
            ASSERT_EQ(messages.size(), 1u) << messageTexts().join('\n').toStdString();
            EXPECT_TRUE(messages[0].text.contains(c.told)) << messages[0].text.toStdString();
            EXPECT_TRUE(messages[0].text.contains("not written over at the close unless you agree"));
            messages.clear();
            // The operator answers OK to Exit, and Yes or the default to any other question.
            SetMessageResponder([&, close = close](const MessageRequest &request) {
                messages.push_back(request);
                if (close == Close::ExitYes && request.buttons.testFlag(QMessageBox::Yes))
                    return QMessageBox::Yes;
                return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
            });
            if (close == Close::SessionEnd) {
                window->EndWithoutAsking();
                ASSERT_TRUE(window->IsShutDown());
                EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
            } else {
                ASSERT_TRUE(showWholeWindow());
                ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
                ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 10000));
                EXPECT_EQ(messageTexts(), (QStringList{MainWindowTexts::Exit(),
                                                       ProjectTexts::OverwriteIncompleteAtClose(file)}));
            }
            if (close == Close::ExitYes) {
                EXPECT_NE(test::readAll(file), c.bytes);
                EXPECT_TRUE(fileText(file).startsWith(QStringLiteral("[ScreenType]\r\n")));
            } else {
                EXPECT_EQ(test::readAll(file), c.bytes);
            }
            endRun();
        }
    }
}

} // namespace
} // namespace slate
