// No text of the connection windows is cut or runs out of its control, in
// any of the three languages.
#include "ShellFixture.h"

#include "controls/CSxGroupBox.h"
#include "device/files/LanguageFile.h"
#include "shell/CChangePasswordDlg.h"
#include "shell/CComDlg.h"
#include "shell/CConnectionDlg.h"
#include "shell/CNetWorkDlg.h"
#include "shell/CUserLoginDlg.h"
#include "shell/ComConnection.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/StatusArea.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>

using namespace slate;
using namespace slate::testing_support;

namespace {

void ExpectTextsFit(QWidget *root, const char *window)
{
    for (auto *button : root->findChildren<QAbstractButton *>()) {
        if (!button->text().isEmpty()) {
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 4)
                << window << ": " << button->text().toStdString();
        }
    }
    for (auto *label : root->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << window << ": " << label->text().toStdString();
        else
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << window << ": " << label->text().toStdString();
    }
    for (auto *group : root->findChildren<CSxGroupBox *>())
        EXPECT_LE(group->titleSpan().d, group->width()) << window << ": " << group->text().toStdString();
}

struct TextFitTest : ShellFixture {};

TEST_F(TextFitTest, EveryConnectionWindowInEveryLanguage)
{
    prepare();
    startWindow();
    ComConnection com(ComLinkOps{}, [] {
        return QList<platform::SerialPortEntry>{{QStringLiteral("COM1"), 1, QStringLiteral("/dev/ttyS0")}};
    });
    // Shown, as a window takes a new language's texts when it shows.
    window->show();
    for (const char *language : {"English", "Chinese", "Russian"}) {
        SCOPED_TRACE(language);
        InitLanguage(QString::fromLatin1(language));
        window->ApplyLanguageTexts();
        window->NetworkDlg()->show();
        ExpectTextsFit(window->NetworkDlg(), "network");
        window->NetworkDlg()->hide();
        ASSERT_TRUE(window->ConnectionDlg()->isVisible());
        ExpectTextsFit(window->ConnectionDlg(), "connection panel");
        // The status lamps stay inside the window.
        EXPECT_LE(window->Status().geometry().right(), window->width() - 1);
        CComDlg comDialog(com, {});
        ExpectTextsFit(&comDialog, "COM");
        CUserLoginDlg login(nullptr);
        ExpectTextsFit(&login, "login");
        CChangePasswordDlg change(nullptr);
        ExpectTextsFit(&change, "change password");
    }
}

} // namespace

// A short text made a box too narrow for its title beside the window
// manager's icon and buttons ("提示" shown as "…"). A box without a caption
// ("Udp connect failed") shows the program's name there.
TEST(MessageBoxTitleFit, ABoxIsWideEnoughForItsTitle)
{
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Orrin Slate"));
    const struct {
        const char *caption, *text, *shown;
    } cases[] = {{"提示", "未连接", "提示"},
                 {"Tips", "OK", "Tips"},
                 {"Подсказка", "Нет", "Подсказка"},
                 {"A caption longer than its text", "x", "A caption longer than its text"},
                 {"", "Udp connect failed", "Orrin Slate"}};
    for (const auto &c : cases) {
        QMessageBox box(QMessageBox::Information, QString::fromUtf8(c.caption), QString::fromUtf8(c.text),
                        QMessageBox::Ok);
        DressMessageBox(box);
        box.show();
        QFont titleFont = box.font();
        titleFont.setBold(true);
        EXPECT_GE(box.width(),
                  QFontMetrics(titleFont).horizontalAdvance(QString::fromUtf8(c.shown)) + kMessageBoxTitleRoom)
            << c.shown;
        box.hide();
    }
    QCoreApplication::setApplicationName(testName);
}

// A name without spaces longer than a line (a 251-character file name in the
// "last project is not there" box) wraps inside the box instead of running
// past its right edge, in every language.
TEST_F(TextFitTest, ALongNameWithoutSpacesWrapsInsideItsBox)
{
    prepare();
    const QString name = QString(251 - 4, QLatin1Char('x')) + QStringLiteral(".pro");
    const QString last = QStringLiteral("/srv/shows/") + name;
    for (const char *language : {"English", "Chinese", "Russian"}) {
        SCOPED_TRACE(language);
        InitLanguage(QString::fromLatin1(language));
        QMessageBox box(QMessageBox::NoIcon, MainWindowTexts::Tips(),
                        MainWindowTexts::LastProjectMissing(last, path("Project/2026-01-01/2026-01-01.pro")),
                        QMessageBox::Ok);
        DressMessageBox(box);
        box.show();
        auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        const int width = label->contentsRect().width();
        QTextLayout layout(label->text(), label->font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            EXPECT_LE(line.naturalTextWidth(), width)
                << label->text().mid(line.textStart(), line.textLength()).toStdString();
        }
        layout.endLayout();
        EXPECT_LE(label->geometry().right(), box.contentsRect().right());
        // What the box says is the name, only with places to wrap.
        EXPECT_TRUE(QString(label->text()).remove(QChar(0x200B)).contains(name));
        box.hide();
    }
}
