// Panels that paint pictures of the program's Image folder read each once,
// at their first paint, and keep it: a repaint reads no file.
#include "ShellFixture.h"

#include "outputs/MainWindowOutputs.h"
#include "outputs/ORX_OPGroupDlg.h"
#include "outputs/ORX_OutputGroupDlg.h"
#include "projects/CGuideDlg.h"
#include "shell/menu/MainMenu.h"

#include <QDir>
#include <QTest>

#include <functional>

namespace slate::testing_support {
namespace {

struct PanelPictures : ShellFixture {
    std::unique_ptr<CGuideDlg> wizard;

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        startWindow();
        window->show();
    }

    void TearDown() override
    {
        wizard.reset();
        ShellFixture::TearDown();
    }

    // A picture of one colour in the program's own Image folder, in place of the shipped one.
    bool Write(const QString &name, QColor colour) const
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(colour);
        return QDir().mkpath(path(QStringLiteral("Image"))) && picture.save(path(QStringLiteral("Image/") + name), "PNG");
    }

    ORX_OutputGroupDlg *Groups()
    {
        window->Menu().Trigger(MainMenu::kOutputManagement);
        return outputs->GroupWindow();
    }
};

TEST_F(PanelPictures, AreReadAtTheFirstPaintOnly)
{
    struct Case {
        const char *panel;
        const char *picture;
        std::function<QWidget *(PanelPictures &)> open;
        std::function<QPoint(QWidget &)> inPicture;
    };
    const Case cases[] = {
        {"output groups", "GroupB.png", [](PanelPictures &t) -> QWidget * { return t.Groups(); },
         [](QWidget &w) { return static_cast<ORX_OutputGroupDlg &>(w).RowRect(0).topLeft() + QPoint(2, 2); }},
        {"output list of a group", "checkout.png",
         [](PanelPictures &t) -> QWidget * {
             ORX_OutputGroupDlg *groups = t.Groups();
             QTest::mouseClick(groups, Qt::LeftButton, {}, groups->RowRect(1).center());
             return &groups->OutputList();
         },
         [](QWidget &w) { return static_cast<ORX_OPGroupDlg &>(w).AllRect().topLeft() + QPoint(2, 2); }},
        {"new-project wizard", "setup.png",
         [](PanelPictures &t) -> QWidget * {
             t.wizard = std::make_unique<CGuideDlg>(t.window.get(), 72);
             t.wizard->show();
             return t.wizard.get();
         },
         [](QWidget &) { return QPoint(5, 5); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        const QString picture = QString::fromLatin1(c.picture);
        ASSERT_TRUE(Write(picture, Qt::red));
        QWidget *panel = c.open(*this);
        ASSERT_TRUE(panel && panel->isVisible());
        const QPoint at = c.inPicture(*panel);
        EXPECT_EQ(panel->grab().toImage().pixelColor(at), QColor(Qt::red));
        // Changed on disk after the first paint: the panel shows the picture it read.
        ASSERT_TRUE(Write(picture, Qt::blue));
        panel->update();
        EXPECT_EQ(panel->grab().toImage().pixelColor(at), QColor(Qt::red));
    }
}

} // namespace
} // namespace slate::testing_support
