// A scene name cut under its tile shows whole on hover on a real screen under
// a window manager: the scene panels opened by a click on the navigation bar,
// whose window the click makes the active one, with the server's own pointer
// resting on the name and nothing clicked in the panel.
#include "shell/ShellFixture.h"

#include "controls/CGdipButton.h"
#include "controls/ControlIdMap.h"
#include "placement/ProgramWindows.h"
#include "placement/ServerPointer.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "projects/SceneTilePanel.h"
#include "support/Eventually.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QToolTip>

namespace slate {
namespace {

struct SceneNameTipX11Test : testing_support::ShellFixture {
    test::ServerPointer server;

    // The operator's click on the bar's button, where the screen shows it.
    void ClickBar(PanelType type)
    {
        QWidget *button = window->NavigationBar()->Button(type);
        const std::optional<QPoint> at = server.ScreenPointOf(*button, button->rect().center());
        ASSERT_TRUE(at);
        server.MoveTo(*at);
        server.Press();
        server.Release();
    }
};

TEST_F(SceneNameTipX11Test, ACutSceneNameShowsWholeOnHoverAsSoonAsThePanelIsOpen)
{
    ASSERT_TRUE(server.Usable());
    prepare();
    startWindow();
    test::ShowFramed(*window);
    ASSERT_FALSE(HasFatalFailure());
    const QString name = QStringLiteral("Evening keynote in the east hall with our guests, then music");
    Scenes(window->WorkArea())->SetNames({name});

    for (const PanelType type : {kPanelScenes, kPanelSceneSwitch}) {
        SCOPED_TRACE(int(type));
        ClickBar(type);
        ASSERT_FALSE(HasFatalFailure());
        SceneTilePanel *panel = nullptr;
        ASSERT_TRUE(test::EventuallyWithEvents([&] {
            panel = qobject_cast<SceneTilePanel *>(window->WorkArea()->BuiltPanel(type));
            return panel && panel->isVisible() && test::Framed(*panel);
        }));
        ASSERT_TRUE(server.WindowManagerDone());

        // The pointer comes to rest on the name below the first tile.
        const QRect tile = panel->SlotTile(0);
        const std::optional<QPoint> onName = server.ScreenPointOf(*panel, QPoint(tile.center().x(), tile.bottom() + 8));
        ASSERT_TRUE(onName);
        server.MoveTo(*onName);
        EXPECT_TRUE(test::EventuallyWithEvents(
            [&] { return QToolTip::isVisible() && QToolTip::text() == PlainToolTip(name); }, std::chrono::seconds(5)))
            << "the tip shows \"" << QToolTip::text().toStdString() << "\"; the active window is "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        QToolTip::hideText();
        panel->close();
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return !panel->isVisible(); }));
    }
}

} // namespace
} // namespace slate
