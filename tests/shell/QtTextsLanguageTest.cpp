// Qt's own texts (standard buttons, the file dialog's labels) follow the
// operator's language: at a start in Chinese, and after a switch by the
// menu; without Qt's translations they stay English and the program runs on.
#include "ShellFixture.h"

#include "device/files/SettingsFile.h"
#include "shell/QtTranslations.h"
#include "shell/menu/MainMenu.h"
#include "support/MenuClicks.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace slate::test {
namespace {

struct QtTextsLanguageTest : testing_support::ShellFixture {
    // A fresh button box is built on each call, so its Cancel text comes from whatever translation
    // is installed at that moment; calling this after each switch reads the language then in
    // force.
    static QString CancelText()
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    }
    static QString FileNameLabel()
    {
        QFileDialog dialog;
        // Only Qt's own dialog has a child labelled fileNameLabel, so the native dialog is turned
        // off; if the label is still not found, an empty string comes back and the comparison
        // fails instead of crashing.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto *label = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        return label ? label->text() : QString();
    }
    // Switches as the operator does, by clicking the item on the window's menu bar; false means
    // the click did not land.
    bool SwitchByMenu(int item) { return ClickMenuItem(window->Menu().Bar(), window->Menu().Item(item)); }
};

TEST_F(QtTextsLanguageTest, QtsOwnTextsFollowTheLanguageFromTheStartAndAtEachSwitch)
{
    prepare(QLocale(QLocale::Chinese, QLocale::China));
    startWindow();
    ASSERT_TRUE(showWholeWindow());
    ASSERT_EQ(GetCurLanguage(), QStringLiteral("Chinese"));
    EXPECT_EQ(CancelText(), QStringLiteral("取消"));

    ASSERT_TRUE(SwitchByMenu(MainMenu::kLanguageRussian));
    ASSERT_EQ(GetCurLanguage(), QStringLiteral("Russian"));
    EXPECT_EQ(CancelText(), QStringLiteral("Отмена"));
    EXPECT_EQ(FileNameLabel(), QStringLiteral("&Имя файла:"));
    ASSERT_TRUE(SwitchByMenu(MainMenu::kLanguageChinese));
    EXPECT_EQ(CancelText(), QStringLiteral("取消"));

    ASSERT_TRUE(SwitchByMenu(MainMenu::kLanguageEnglish));
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
    EXPECT_EQ(FileNameLabel(), QStringLiteral("File &name:"));
}

TEST_F(QtTextsLanguageTest, WithoutQtsTranslationsItsTextsStayEnglish)
{
    QTemporaryDir empty;
    // Pointed at an empty temporary directory, QtTranslations has nothing to load: Apply reports
    // false for Russian, and Qt's Cancel button stays English while the test goes on.
    QtTranslations texts(empty.path());
    EXPECT_FALSE(texts.Apply(QStringLiteral("Russian")));
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
    EXPECT_FALSE(texts.Apply(QStringLiteral("English")));
}

} // namespace
} // namespace slate::test
