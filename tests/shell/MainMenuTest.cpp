// The main menu: item states, the login rule of each command, reset to
// defaults on the wire, the menu's reply handlers, the language switch and
// the layout of the main window at any size.
#include "ShellFixture.h"

#include "device/files/LanguageFile.h"
#include "device/files/Profile.h"
#include "device/files/SettingsFile.h"
#include "device/files/UserStore.h"
#include "device/protocol/CommandIds.h"
#include "shell/CNetWorkDlg.h"
#include "shell/StatusArea.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/menu/MainMenu.h"
#include "shell/menu/MenuHandlers.h"
#include "shell/status/CSystemInfoDlg.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "support/OperatorClicks.h"
#include "support/ReadOnlyFolder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>

#include <optional>

using namespace slate;
using namespace slate::testing_support;

namespace {

// A started main window whose login prompt counts each request and returns loginAnswer, so tests
// can see which commands ask and can make the login fail.
struct MainMenuTest : ShellFixture {
    int logins = 0;
    bool loginAnswer = true;

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        startWindow();
        window->SetLoginPrompt([this] {
            ++logins;
            return loginAnswer;
        });
    }
    MainMenu &menu() { return window->Menu(); }
    bool enabled(int id) { return menu().Item(id)->isEnabled(); }
    // Emits aboutToShow directly, which runs the menu's state update without showing the popup on
    // screen.
    void openPopup(int index) { emit menu().Popup(index)->aboutToShow(); }
};

TEST_F(MainMenuTest, ItemStatesWhenAPopupOpens)
{
    // With the switch at 0, Login is the only one of the three account items enabled.
    ASSERT_TRUE(services->users().SetNoPasswordPrompt(0));
    openPopup(0);
    EXPECT_TRUE(enabled(MainMenu::kLogin));
    EXPECT_FALSE(enabled(MainMenu::kChangePassword));
    EXPECT_FALSE(enabled(MainMenu::kLogout));
    // The later subsystems' items have their windows in the whole program:
    // usable (they ask for the login), with their text.
    for (int id : {MainMenu::kNewProject, MainMenu::kOpenProject, MainMenu::kLoadPresetFirst, MainMenu::kPresetCfg,
                   MainMenu::kCaptionSetting, MainMenu::kBackgroundSelection, MainMenu::kRunSchedule}) {
        EXPECT_TRUE(enabled(id)) << id;
        EXPECT_FALSE(menu().Item(id)->text().isEmpty()) << id;
    }
    EXPECT_FALSE(enabled(MainMenu::kBackgroundDisplay));
    EXPECT_TRUE(enabled(MainMenu::kFirmwareUpdate));

    ASSERT_TRUE(services->users().SetNoPasswordPrompt(1)); // no password typed
    // The popup is reopened so the new switch value is read again.
    openPopup(0);
    EXPECT_FALSE(enabled(MainMenu::kLogin));
    EXPECT_TRUE(enabled(MainMenu::kChangePassword));
    EXPECT_TRUE(enabled(MainMenu::kLogout));

    // A board preview toggled from outside the menu still shows as checked when popup 1 opens.
    window->OnNetworkDisplayBoard();
    openPopup(1);
    EXPECT_TRUE(menu().Item(MainMenu::kNetworkDisplayBoard)->isChecked());
}

// A popup's items are made when it first opens (not at start-up), with
// what the menu heard before: preset marks and names, the matrix, the board
// preview, the login state and a language switch.
TEST_F(MainMenuTest, APopupMadeAtItsFirstOpeningShowsWhatTheMenuHeardBefore)
{
    for (int part = 0; part < MainMenu::kPartCount; ++part)
        EXPECT_FALSE(menu().PopupBuilt(part)) << part;
    // The matrix command gets a handler before its popup exists.
    menu().Connect(MainMenu::kMatrixSetting, [] {});
    window->OnLanguage(QStringLiteral("Chinese"));
    // The reply 0x0005 together with MarkPreset(15) gives the marks the loop expects below: items
    // 0, 2 and 15.
    window->MenuReplies().OnReplyPreset({0x0005});
    menu().MarkPreset(15);
    menu().RenamePreset(1, QStringLiteral("Evening"));
    window->MenuReplies().OnReplyMatrixPresent({4});
    window->OnNetworkDisplayBoard();
    ASSERT_TRUE(services->users().SetNoPasswordPrompt(1));
    // After every event above the popups are still unbuilt; only opening one builds it.
    for (int part = 0; part < MainMenu::kPartCount; ++part)
        EXPECT_FALSE(menu().PopupBuilt(part)) << part;

    // The window must be exposed so that real mouse clicks on the bar open popups.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QMenuBar *bar = menu().Bar();
    // Moves to the centre of an entry, clicks there and waits up to five seconds for the popup to
    // appear; returns whether it did.
    const auto click = [](QWidget *on, const QRect &at, QMenu *opens) {
        QTest::mouseMove(on, at.center());
        QTest::mouseClick(on, Qt::LeftButton, {}, at.center());
        return QTest::qWaitForWindowExposed(opens, 5000);
    };
    QMenu *config = menu().Popup(MainMenu::kConfigPart);
    ASSERT_TRUE(click(bar, bar->actionGeometry(config->menuAction()), config));
    // Opening the config popup builds that one only.
    EXPECT_FALSE(menu().PopupBuilt(MainMenu::kFilePart));
    EXPECT_TRUE(enabled(MainMenu::kMatrixSetting));
    EXPECT_TRUE(menu().Item(MainMenu::kNetworkDisplayBoard)->isChecked());
    // The item shows the Chinese text chosen before the popup existed.
    EXPECT_EQ(menu().Item(MainMenu::kFirmwareUpdate)->text(), LoadLangString(u"IDS_CONFIG_FIRMWAREUPDATE"));
    config->hide();

    QMenu *file = menu().Popup(MainMenu::kFilePart);
    ASSERT_TRUE(click(bar, bar->actionGeometry(file->menuAction()), file));
    EXPECT_FALSE(enabled(MainMenu::kLogin));
    EXPECT_TRUE(enabled(MainMenu::kLogout));
    EXPECT_FALSE(menu().PopupBuilt(MainMenu::kLoadPresetsPart)); // a submenu waits for its own opening
    QAction *loadEntry = nullptr;
    // The first entry that has a submenu is taken as the load-preset entry.
    for (QAction *entry : file->actions())
        if (entry->menu() && !loadEntry)
            loadEntry = entry;
    ASSERT_NE(loadEntry, nullptr);
    EXPECT_EQ(loadEntry->text(), LoadLangString(u"IDS_FILE_LOADPRESET"));
    ASSERT_TRUE(click(file, file->actionGeometry(loadEntry), loadEntry->menu()));
    // The load range and the save range must both show the same marks, the renamed preset 1 and
    // the stored name for every other preset.
    for (int first : {MainMenu::kLoadPresetFirst, MainMenu::kSavePresetFirst})
        for (int i = 0; i < MainMenu::kPresetCount; ++i) {
            SCOPED_TRACE(first + i);
            QAction *item = menu().Item(first + i);
            EXPECT_EQ(item->isChecked(), i == 0 || i == 2 || i == 15);
            EXPECT_EQ(item->text(), i == 1 ? QStringLiteral("Evening") : Settings().PresetName(i));
            EXPECT_TRUE(item->isEnabled());
        }
    loadEntry->menu()->hide();
    file->hide();
}

TEST_F(MainMenuTest, GuardedCommandsAskForTheLoginAndDoNothingWhenItFails)
{
    ASSERT_TRUE(services->users().SetNoPasswordPrompt(0));
    // Every login is refused, so each command must ask once and then do nothing.
    loginAnswer = false;
    bool captionShown = false;
    // A later window's command takes the same rule when it is connected.
    menu().Connect(MainMenu::kCaptionSetting, [&] { captionShown = true; });
    // The spy shows whether the refused board toggle ever emitted its signal.
    QSignalSpy board(window.get(), &COrrin_SlateDlg::boardPreviewToggled);
    for (int id : {MainMenu::kResetToDefault, MainMenu::kNetworkDisplayBoard, MainMenu::kFirmwareUpdate,
                   MainMenu::kNetwork, MainMenu::kComConnection, MainMenu::kCaptionSetting}) {
        // Reset for each command so that each one must ask exactly once.
        logins = 0;
        menu().Trigger(id);
        EXPECT_EQ(logins, 1) << id;
    }
    EXPECT_FALSE(captionShown);
    EXPECT_TRUE(board.isEmpty());
    EXPECT_FALSE(window->UpdateDlg()->isVisible());
    EXPECT_FALSE(window->NetworkDlg()->isVisible());
    // No command shows a box after a refused login.
    EXPECT_TRUE(messages.empty());

    loginAnswer = true;
    // With logins accepted again the same commands go through.
    menu().Trigger(MainMenu::kFirmwareUpdate);
    EXPECT_TRUE(window->UpdateDlg()->isVisible());
    menu().Trigger(MainMenu::kCaptionSetting);
    EXPECT_TRUE(captionShown);
    // NeedsLogin is static: the last save-preset item and opening a project need a login, a
    // language switch does not.
    EXPECT_TRUE(MainMenu::NeedsLogin(MainMenu::kSavePresetFirst + 15));
    EXPECT_TRUE(MainMenu::NeedsLogin(MainMenu::kOpenProject));
    EXPECT_FALSE(MainMenu::NeedsLogin(MainMenu::kLanguageEnglish));
}

TEST_F(MainMenuTest, LogoutThenAGuardedCommandAsksAgain)
{
    // With the switch at 1, guarded commands pass without asking.
    ASSERT_TRUE(services->users().SetNoPasswordPrompt(1));
    menu().Trigger(MainMenu::kNetworkDisplayBoard);
    EXPECT_EQ(logins, 0);
    // Logout writes "0", so the next guarded command asks once.
    menu().Trigger(MainMenu::kLogout);
    EXPECT_EQ(Settings().Read(u"authority", u"NoInputPassWord", "missing"), QStringLiteral("0"));
    menu().Trigger(MainMenu::kNetworkDisplayBoard);
    EXPECT_EQ(logins, 1);
}

TEST_F(MainMenuTest, MenuRepliesMarkPresetsAndTheMatrix)
{
    // The reply value 1 marks preset 0 and nothing else, in the load range and the save range
    // alike.
    window->MenuReplies().OnReplyPreset({0x0001});
    for (int i = 0; i < MainMenu::kPresetCount; ++i) {
        EXPECT_EQ(menu().Item(MainMenu::kLoadPresetFirst + i)->isChecked(), i == 0) << i;
        EXPECT_EQ(menu().Item(MainMenu::kSavePresetFirst + i)->isChecked(), i == 0) << i;
    }
    menu().Connect(MainMenu::kMatrixSetting, [] {});
    QSignalSpy matrix(window.get(), &COrrin_SlateDlg::matrixPresent);
    // The test expects a reply of 3 to disable the matrix item and 4 to enable it, with a single
    // matrixPresent signal over both replies.
    window->MenuReplies().OnReplyMatrixPresent({3});
    EXPECT_FALSE(enabled(MainMenu::kMatrixSetting));
    window->MenuReplies().OnReplyMatrixPresent({4});
    EXPECT_TRUE(enabled(MainMenu::kMatrixSetting));
    EXPECT_EQ(matrix.count(), 1);

    window->UpdateLinkIndicator(0); // the replies above showed the link up
    // With the indicator down, loading the background is refused with the not-connected box, and
    // no load is left pending.
    window->LoadBackground();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("System is not Connection"));
    EXPECT_FALSE(window->MenuReplies().IsLoadingBackground());
    // A background result nobody asked for shows nothing.
    window->MenuReplies().OnReplyLoadBackground({0});
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainMenuTest, LanguageSwitchRelabelsTheMenuAndTheWindows)
{
    menu().Connect(MainMenu::kMatrixSetting, [] {});
    QSignalSpy changed(window.get(), &COrrin_SlateDlg::languageChanged);
    // The Russian item's text is captured before any switch, so later checks can show that no
    // relabel changes it.
    const QString russianItem = menu().Item(MainMenu::kLanguageRussian)->text();
    window->show();
    const struct {
        const char *language, *statusTitle;
    } languages[] = {{"Chinese", "系统状态"}, {"Russian", "Состояние системы"}, {"English", "System Status"}};
    // Sent once before the switches; the check inside the loop shows that each relabel keeps the
    // item enabled.
    window->MenuReplies().OnReplyMatrixPresent({4});
    for (const auto &[language, statusTitle] : languages) {
        SCOPED_TRACE(language);
        window->OnLanguage(QString::fromLatin1(language));
        EXPECT_EQ(GetCurLanguage(), QString::fromLatin1(language));
        EXPECT_EQ(menu().Popup(0)->title(), LoadLangString(u"IDS_FILE"));
        EXPECT_EQ(menu().Item(MainMenu::kFirmwareUpdate)->text(), LoadLangString(u"IDS_CONFIG_FIRMWAREUPDATE"));
        EXPECT_EQ(menu().Item(MainMenu::kLoadPresetFirst)->text(), Settings().PresetName(0));
        EXPECT_EQ(menu().Item(MainMenu::kLanguageRussian)->text(), russianItem); // kept byte for byte
        EXPECT_TRUE(enabled(MainMenu::kMatrixSetting)); // a relabel changes texts, not what is enabled
        EXPECT_EQ(window->UpdateDlg()->windowTitle(), LangDialogTitle(CUpdateDlg::kDialogId));
        // Opened from the status lamp after the switch: in the language in use.
        ASSERT_TRUE(test::ClickAsOperator(&window->Status(), window->Status().StatusLampRect().center()));
        ASSERT_TRUE(window->SystemInfo()->isVisible());
        // The fan group label must equal the current language file's text for that control.
        EXPECT_EQ(window->SystemInfo()->control(CSystemInfoDlg::kGroupFan)->property("text").toString(),
                  LangControlText(CSystemInfoDlg::kGroupFan));
        EXPECT_EQ(window->SystemInfo()->TitleText(), QString::fromUtf8(statusTitle));
        window->SystemInfo()->hide();
        EXPECT_EQ(window->control(COrrin_SlateDlg::kTabOutput)->property("text").toString(),
                  LangControlText(COrrin_SlateDlg::kTabOutput));
    }
    // The captured text must equal this fixed byte string whatever language is in use.
    EXPECT_EQ(QString::fromUtf8("P\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9/\xe4\xbf\x84\xe8\xaf\xad"),
              russianItem);
    EXPECT_EQ(window->SystemInfo()->TitleText(), QStringLiteral("System Status"));
    // Three switches and three signals; the last switch, back to English, counts as a change.
    EXPECT_EQ(changed.count(), 3);
    window->OnLanguage(QStringLiteral("English")); // the language in use: nothing happens
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(MainMenuTest, ASwitchHoldsForTheRunWhenTheSettingsFileCannotStoreIt)
{
    window->show();
    {
        // The settings folder is read-only for the switch; the guard restores it when the block
        // ends.
        ReadOnlyFolder readOnly(folder.path());
        // The choice is saved on the job queue: read-only for its thread too.
        std::optional<ReadOnlyFolder> forJobs;
        // Posted to the job queue so that the job thread sees the folder read-only before the save
        // job for the switch runs; the second post lifts it after that save.
        ASSERT_TRUE(services->jobs().Post([&] { forJobs.emplace(folder.path()); }));
        window->OnLanguage(QStringLiteral("Russian"));
        ASSERT_TRUE(services->jobs().Post([&] { forJobs.reset(); }));
        // Drain runs both posted jobs and the save between them before the folder guard ends.
        services->jobs().Drain();
    }
    // The file still holds English while the running program uses Russian.
    EXPECT_EQ(ReadProfileString(path("Info.ini"), u"Setting", u"Language"), "English");
    EXPECT_EQ(GetCurLanguage(), "Russian");
    // Opened after the switch: in the language chosen, not the one on disk.
    ASSERT_TRUE(test::ClickAsOperator(&window->Status(), window->Status().StatusLampRect().center()));
    ASSERT_TRUE(window->SystemInfo()->isVisible());
    EXPECT_EQ(window->SystemInfo()->control(CSystemInfoDlg::kGroupFan)->property("text").toString(),
              LangControlText(CSystemInfoDlg::kGroupFan));
    // The language file in use is the Russian one.
    EXPECT_TRUE(LanguageFilePath().endsWith("Russian.ini"));
    window->SystemInfo()->hide();

    // The next start goes by what the file holds.
    window.reset();
    stopServices();
    // Starts again under a German locale; the English expected here is what the settings file
    // still holds.
    prepare(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetCurLanguage(), "English");
}

TEST_F(MainMenuTest, EveryTitleStaysOnTheBarAfterALanguageSwitch)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *bar = window->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    // Chinese comes twice, so the first switch is checked again after the others.
    for (const char *language : {"Chinese", "Russian", "English", "Chinese"}) {
        SCOPED_TRACE(language);
        window->OnLanguage(QString::fromLatin1(language));
        QApplication::processEvents();
        // qt_menubar_ext_button is the name of the overflow button Qt adds to a menu bar; it must
        // be absent or hidden.
        const auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << "titles folded into the extension button";
        // Each title needs a non-empty geometry, that is, a place of its own on the bar.
        for (QAction *title : bar->actions())
            EXPECT_FALSE(bar->actionGeometry(title).isEmpty()) << title->text().toStdString();
    }
}

TEST_F(MainMenuTest, LayoutAtAnySizeMaximisedAndRestored)
{
    window->show();
    struct Case {
        QSize size;
        bool maximised;
    };
    // The current size, two restored sizes and one maximised case; the maximised case resizes
    // first and then maximises.
    const Case cases[] = {{window->size(), false}, {{1400, 900}, false}, {{800, 520}, false}, {{1600, 1000}, true}};
    for (const Case &c : cases) {
        if (c.maximised) {
            window->resize(c.size);
            window->setWindowState(Qt::WindowMaximized);
        } else {
            // Restored cases leave the maximised state first so that the resize takes effect.
            window->setWindowState(Qt::WindowNoState);
            window->resize(c.size);
        }
        // Pending events run so that the layout follows the new state before it is measured.
        QCoreApplication::processEvents();
        const QRect client = window->ClientRect();
        // The bottom band is 30 pixels high when maximised and 50 otherwise, as the checks below
        // require.
        const int band = window->isMaximized() ? 30 : 50;
        SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(client.width()).arg(client.height()).arg(band).toStdString());
        EXPECT_EQ(client.top(), window->MenuBarHeight());
        for (int id : {COrrin_SlateDlg::kTabOutput, COrrin_SlateDlg::kTabLayer}) {
            const QRect tab = window->control(id)->geometry();
            // Both tabs start at the top of the band: for a client whose bottom is 599 and a band
            // of 50, the top is 550.
            EXPECT_EQ(tab.top(), client.bottom() + 1 - band);
            EXPECT_EQ(tab.height(), 30);
        }
        const QRect lock = window->control(COrrin_SlateDlg::kLockButton)->geometry();
        EXPECT_EQ(lock.top(), client.bottom() + 1 - band);
        // With client.right() at 999 the lock must end at 830 or earlier, since 999 + 1 - 206 + 36
        // is 830.
        EXPECT_LE(lock.right(), client.right() + 1 - 206 + 36);
        // The work area is the client rectangle with the band and three more pixels taken off its
        // bottom.
        EXPECT_EQ(window->WorkAreaRect(), client.adjusted(0, 0, 0, -(band + 3)));
        // The status labels stay inside the window, right of the lock.
        const QRect status = window->Status().geometry();
        EXPECT_LE(status.right(), client.right());
        EXPECT_GT(status.left(), lock.right());
        // From left to right the order is layer tab, lock, status labels.
        EXPECT_GT(lock.left(), window->control(COrrin_SlateDlg::kTabLayer)->geometry().right());
    }
    window->setWindowState(Qt::WindowNoState);
    // Resized below its minimum, the window keeps at least its minimum size.
    window->resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), window->minimumWidth());
    EXPECT_GE(window->height(), window->minimumHeight());
}

// Reset to defaults on the wire, against the simulator.
struct ResetOnLoopback : ShellFixture {
    // Created with port 0; the port the link uses is read from Port() after Start.
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    // The button the message responder returns, so a test chooses Ok or Cancel for the confirm
    // box.
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(processor.Start());
        // Records every box and answers it with answer.
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            return answer;
        });
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        prepare();
        startWindow(s);
        CFXSocket *link = &services->link();
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        link->SetConnected(true);
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        // The simulator stops after the fixture, so the window and link are gone first.
        processor.Stop();
    }
    // Counts the frames the simulator received with the given command id.
    int framesWithId(std::uint16_t id) const
    {
        int n = 0;
        for (const CommandFrame &f : processor.Frames())
            n += f.id() == id;
        return n;
    }
    int resets() const { return framesWithId(CMD_RESET_TO_DEFAULT); }
};

TEST_F(ResetOnLoopback, ResetGoesOutOnlyAfterOkAndOnlyWhenLinked)
{
    QSignalSpy reset(window.get(), &COrrin_SlateDlg::resetAllRequested);
    window->OnResetToDefault(); // the link is not shown up yet
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("System is not Connection"));

    // The indicator now shows the link up, so the confirm box appears.
    window->UpdateLinkIndicator(1);
    answer = QMessageBox::Cancel;
    window->OnResetToDefault();
    EXPECT_EQ(messages.back().text, QStringLiteral("Reset To Default!\r\nRestart The Destination After Reset"));
    EXPECT_EQ(messages.back().caption, QStringLiteral("System Tips"));
    // Nothing went: a marker frame queued now is the next one the processor gets.
    const int markers = framesWithId(CMD_GET_DEVICE_INFO);
    services->link().SendCommand(CMD_GET_DEVICE_INFO, CommandFrame::blankParams());
    // Frames arrive in order, so once the marker is counted, any reset sent before it would
    // already be counted too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesWithId(CMD_GET_DEVICE_INFO) == markers + 1; }, 5000));
    EXPECT_EQ(resets(), 0);
    EXPECT_TRUE(reset.isEmpty());

    answer = QMessageBox::Ok;
    window->OnResetToDefault();
    ASSERT_TRUE(QTest::qWaitFor([&] { return resets() == 1; }, 5000));
    // The test expects every parameter byte of the reset frame to be 0x55.
    for (const CommandFrame &f : processor.Frames())
        if (f.id() == CMD_RESET_TO_DEFAULT) {
            for (std::uint8_t b : f.params())
                EXPECT_EQ(b, 0x55);
        }
    // resetAllRequested fires once, for the confirmed reset only.
    EXPECT_EQ(reset.count(), 1);
}

TEST_F(MainMenuTest, AltAloneOnTheWindowStillTakesTheKeyboardToTheBar)
{
    QMenuBar *bar = menu().Bar();
    // Skipped where the style gives menu bars no Alt key navigation.
    if (!bar->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, bar))
        GTEST_SKIP() << "the style has no Alt navigation";
    window->show();
    // Repaint requests and other events pass by without touching the bar.
    QEvent update(QEvent::UpdateRequest);
    QApplication::sendEvent(window.get(), &update);
    EXPECT_EQ(bar->activeAction(), nullptr);
    // Alt arrives at the window, not the bar, as a ShortcutOverride press and a key release; the
    // window must pass them on so that the first popup's title becomes active.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &release);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->menu(), menu().Popup(0));
}

TEST_F(MainMenuTest, AStatusClickShowsTheSystemStatusWindow)
{
    window->show();
    const QPoint lamp = window->Status().StatusLampRect().center();
    // A plain QTest click at the lamp's centre, without the operator click helper, must open the
    // status window.
    QTest::mouseClick(&window->Status(), Qt::LeftButton, {}, lamp);
    EXPECT_TRUE(window->SystemInfo()->isVisible());
}

} // namespace
