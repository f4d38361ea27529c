// What the program calls a thing, as an operator meets it in each language:
// the project file dialogs name their file type in the language, as the
// schedule and scene dialogs do; the navigation bar's button names the
// multi-preview panel as the panel's own title does.
#include "ProjectTestSupport.h"
#include "shell/ProjectFile.h"
#include "shell/ShownWindowFixture.h"
#include "support/DrawnTexts.h"
#include "support/FileDialogAnswer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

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
