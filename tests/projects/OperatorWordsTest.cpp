// What the program calls a thing, as an operator meets it in each language:
// the file dialogs (projects, background and caption pictures, firmware,
// camera lists) name their file types in the language, as the schedule and
// scene dialogs do; the navigation bar's button names the multi-preview
// panel as the panel's own title does.
#include "ProjectTestSupport.h"
#include "inputs/CEthInputDlg.h"
#include "inputs/EthInputBoards.h"
#include "inputs/EthInputPanelRegistration.h"
#include "inputs/EthInputState.h"
#include "overlays/CBasePhotoDlg.h"
#include "overlays/MSubTitleDlg.h"
#include "overlays/MainWindowOverlays.h"
#include "shell/ProjectFile.h"
#include "shell/ShownWindowFixture.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "sim/procsim/SimEthernetBoards.h"
#include "sim/procsim/StateReports.h"
#include "support/DrawnTexts.h"
#include "support/EthernetInputBoard.h"
#include "support/FileDialogAnswer.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QTableWidget>

#include <algorithm>
#include <functional>

namespace slate {
namespace {

constexpr int kLanguages[] = {MainMenu::kLanguageChinese, MainMenu::kLanguageRussian, MainMenu::kLanguageEnglish};

struct OperatorWords : testing_support::ShownWindowFixture {
    bool clickMenu(int item) { return test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(item)); }
};

TEST_F(OperatorWords, TheProjectDialogsNameTheirTypeInTheLanguage)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("show"))));
    SetCurrentProjectFile(path(QStringLiteral("show/show.pro")));
    const QString types[] = {QStringLiteral("ORX 工程文件(*.pro)"), QStringLiteral("Файл проекта ORX (*.pro)"),
                             QStringLiteral("ORX File(*.pro)")};
    for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
        ASSERT_TRUE(SwitchByMenu(kLanguages[l]));
        SCOPED_TRACE(GetCurLanguage().toStdString());
        const test::FileDialogAnswer cancelled{QString()};
        ASSERT_TRUE(clickMenu(MainMenu::kOpenProject));
        ASSERT_TRUE(clickMenu(MainMenu::kSaveProject));
        const auto &shown = cancelled.ShownDialogs();
        ASSERT_EQ(shown.size(), 2u);
        for (const auto &dialog : shown) {
            EXPECT_EQ(dialog.filters, QStringList{types[l]});
            EXPECT_EQ(QFileInfo(dialog.folder).canonicalFilePath(), QFileInfo(path(QStringLiteral("show"))).canonicalFilePath());
        }
        EXPECT_TRUE(shown[1].save);
    }
}

// A processor read back with what the windows under test list: outputs (the
// first takes a background picture), input slots (the firmware window's) and
// an Ethernet input board (the camera list's).
struct OperatorWordsOnAProcessor : testing_support::LinkedWindowFixture {
    sim::SimEthernetBoards boards;

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(state) << error;
        test::AddEthernetInput(*state, boards, MakePortId(0, 0, PortType::Ethernet), {127, 0, 35, 10}, {20, 21});
        boards.Install(processor);
        StartLinkedWindow(*state);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FirstReadBackEnded());
        // The board's answer to the query after the read names its port.
        ASSERT_TRUE(QTest::qWaitFor([this] { return EthInputStateOf(window->WorkArea())->Boards().HasPorts(); }, 20000));
        ASSERT_TRUE(showWholeWindow());
    }

    bool clickMenu(int item) { return test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(item)); }
    // A window of the main menu, shown.
    bool openByMenu(int item, QWidget &opened)
    {
        return clickMenu(item) && QTest::qWaitFor([&] { return opened.isVisible(); }, 5000)
               && QTest::qWaitForWindowExposed(&opened);
    }
    CEthInputDlg *ethernetPanel() const
    {
        return qobject_cast<CEthInputDlg *>(window->WorkArea()->Panel(kPanelNetworkInputs));
    }
    // The camera list's button, once the panel opened from the navigation bar takes it.
    bool clickCameraListButton(int id)
    {
        if (!test::ClickAsOperator(window->NavigationBar()->Button(kPanelNetworkInputs))
            || !QTest::qWaitFor([&] { return ethernetPanel() && ethernetPanel()->isVisible(); }, 5000))
            return false;
        auto *button = ethernetPanel()->controlAs<QAbstractButton>(id);
        return QTest::qWaitFor([&] { return test::TakesInput(button); }, 10000) && test::ClickAsOperator(button);
    }
};

TEST_F(OperatorWordsOnAProcessor, TheirFileDialogsNameTheirTypesInTheLanguage)
{
    struct Case {
        const char *dialog;
        // Opens the window as the operator does and asks for a file: the window is returned.
        std::function<QWidget *(OperatorWordsOnAProcessor &)> ask;
        QStringList types[std::size(kLanguages)]; // in the order of kLanguages
    };
    const Case cases[] = {
        {"a background picture",
         [](OperatorWordsOnAProcessor &t) -> QWidget * {
             CBasePhotoDlg &panel = *t.overlays->BackgroundPanel();
             // The first output takes one picture, its first button's.
             const bool asked = t.openByMenu(MainMenu::kBackgroundSetting, panel)
                                && test::ClickAsOperator(panel.RowButton(0, 0));
             return asked ? &panel : nullptr;
         },
         {{QStringLiteral("背景图片文件(*.bmp)")},
          {QStringLiteral("Файл изображения фона (*.bmp)")},
          {QStringLiteral("BK File(*.bmp)")}}},
        {"a caption picture",
         [](OperatorWordsOnAProcessor &t) -> QWidget * {
             MSubTitleDlg &panel = *t.overlays->CaptionPanel();
             const bool asked = t.openByMenu(MainMenu::kCaptionSetting, panel)
                                && test::ClickAsOperator(panel.control(MSubTitleDlg::kBrowse));
             return asked ? &panel : nullptr;
         },
         {{QStringLiteral("BMP 图片文件(*.bmp)")},
          {QStringLiteral("Файл изображения BMP (*.bmp)")},
          {QStringLiteral("BMP File(*.bmp)")}}},
        {"a firmware package",
         [](OperatorWordsOnAProcessor &t) -> QWidget * {
             CUpdateDlg &dialog = *t.window->UpdateDlg();
             if (!t.openByMenu(MainMenu::kFirmwareUpdate, dialog))
                 return nullptr;
             // The file cell of the first input slot.
             QTableWidget *list = dialog.List(BoardKind::Input);
             if (list->rowCount() == 0)
                 return nullptr;
             const QRect cell = list->visualItemRect(list->item(0, CUpdateDlg::kColFile));
             return test::DoubleClickAsOperator(list->viewport(), cell.center()) ? &dialog : nullptr;
         },
         {{QStringLiteral("所有文件(*)")}, {QStringLiteral("Все файлы (*)")}, {QStringLiteral("All Filter(*)")}}},
        {"a camera list to import",
         [](OperatorWordsOnAProcessor &t) -> QWidget * {
             return t.clickCameraListButton(CEthInputDlg::kButtonImport) ? t.ethernetPanel() : nullptr;
         },
         {{QStringLiteral("Excel 工作簿(*.xlsx)"), QStringLiteral("Excel 工作簿(*.xls)"), QStringLiteral("所有文件(*.*)")},
          {QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("Книга Excel (*.xls)"), QStringLiteral("Все файлы (*.*)")},
          {QStringLiteral("excel(*.xlsx)"), QStringLiteral("excel(*.xls)"), QStringLiteral("All Filter(*.*)")}}},
        {"the camera list to export",
         [](OperatorWordsOnAProcessor &t) -> QWidget * {
             return t.clickCameraListButton(CEthInputDlg::kButtonExport) ? t.ethernetPanel() : nullptr;
         },
         {{QStringLiteral("Excel 工作簿(*.xlsx)"), QStringLiteral("所有文件(*.*)")},
          {QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("Все файлы (*.*)")},
          {QStringLiteral("excel(*.xlsx)"), QStringLiteral("All Filter(*.*)")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog);
        for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
            ASSERT_TRUE(clickMenu(kLanguages[l]));
            SCOPED_TRACE(GetCurLanguage().toStdString());
            const test::FileDialogAnswer cancelled{QString()};
            QWidget *asking = c.ask(*this);
            ASSERT_NE(asking, nullptr);
            ASSERT_EQ(cancelled.ShownDialogs().size(), 1u);
            // Joined, so that a failure reads as text.
            EXPECT_EQ(cancelled.ShownDialogs().front().filters.join(u" | ").toStdString(),
                      c.types[l].join(u" | ").toStdString());
            asking->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !asking->isVisible(); }, 5000));
        }
    }
}

// The words of a caption, whatever joins them: "Multi Preview" is the
// "Multi-Preview" of "Multi-Preview Information".
QString Joined(QString text)
{
    return text.remove(u' ').remove(u'-').toCaseFolded();
}

TEST_F(OperatorWords, TheMultiPreviewButtonNamesThePanelItOpens)
{
    for (const int language : kLanguages) {
        ASSERT_TRUE(SwitchByMenu(language));
        SCOPED_TRACE(GetCurLanguage().toStdString());
        const QString button = window->NavigationBar()->Button(kPanelMultiPreview)->text();
        ASSERT_FALSE(button.isEmpty());
        ASSERT_TRUE(OpenPanel(kPanelMultiPreview));
        QWidget &panel = *host().Panel(kPanelMultiPreview);
        const QStringList drawn = test::DrawnTexts(panel);
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                [&](const QString &text) { return Joined(text).startsWith(Joined(button)); }))
            << "the button reads " << button.toStdString() << ", the panel " << drawn.join(u" | ").toStdString();
        panel.close();
    }
}

} // namespace
} // namespace slate
