// A language switch relabels what is shown; a panel or window that was
// hidden then shows the new language when the operator opens it.
#include "ShownWindowFixture.h"

#include "controls/CGdipButton.h"
#include "controls/ControlIdMap.h"
#include "device/files/LanguageFile.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CMediaInfoDlg.h"
#include "outputs/CMartixSettingDlg.h"
#include "outputs/MainWindowOutputs.h"
#include "shell/menu/MainMenu.h"
#include "shell/menu/MenuHandlers.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace slate::test {
namespace {

// Reads a control's visible text by kind: a label's text, a button's caption, a group box's title,
// then any widget's "text" property, and the window title when none of these apply.
QString ShownText(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (auto *box = qobject_cast<const QGroupBox *>(control))
        return box->title();
    // Covers custom controls that are neither labels nor buttons but declare a "text" property
    // through the meta-object system.
    if (control->metaObject()->indexOfProperty("text") >= 0)
        return control->property("text").toString();
    return control->windowTitle();
}

// The controls of a window that the language file names, and those of them
// that show another text.
struct TextCheck {
    // How many bound controls the language file gives a text; a zero means the window had nothing
    // to compare.
    int named = 0;
    // One entry per mismatch, as "id: shown, not expected", joined into the failure message.
    QStringList wrong;
};

TextCheck CheckTexts(const ControlIdMap &controls)
{
    TextCheck check;
    for (const auto &[id, control] : controls.boundControls()) {
        const QString expected = LangControlText(id);
        // Controls with no text in the language file, and line edits, hold no label text, so they
        // are neither counted nor compared.
        if (expected.isEmpty() || qobject_cast<QLineEdit *>(control))
            continue;
        ++check.named;
        if (ShownText(control) != expected)
            check.wrong << QStringLiteral("%1: \"%2\", not \"%3\"").arg(id).arg(ShownText(control), expected);
    }
    return check;
}

using HiddenWindowLanguageTest = testing_support::ShownWindowFixture;

// How the operator reaches a window, and the window whose texts are checked.
struct HiddenWindowCase {
    const char *name;
    // Returns whether the operator's steps brought the window up; a false result stops that case.
    std::function<bool(HiddenWindowLanguageTest &)> open;
    // The control map whose bound controls are checked, which need not be the window itself.
    std::function<const ControlIdMap *(HiddenWindowLanguageTest &)> texts;
    // The widget that is closed after the check, so it is hidden again before the next case's
    // switches.
    std::function<QWidget *(HiddenWindowLanguageTest &)> window;
};

HiddenWindowCase PanelCase(const char *name, PanelType type)
{
    return {name, [type](HiddenWindowLanguageTest &t) { return t.OpenPanel(type); },
            [type](HiddenWindowLanguageTest &t) -> const ControlIdMap * {
                // The panel itself must be the control map; if it is not, the cast gives null and
                // the test's null check fails the case.
                return dynamic_cast<const ControlIdMap *>(t.host().Panel(type));
            },
            [type](HiddenWindowLanguageTest &t) { return t.host().Panel(type); }};
}

TEST_F(HiddenWindowLanguageTest, AWindowOpenedAfterASwitchShowsTheNewLanguage)
{
    const std::vector<HiddenWindowCase> cases = {
        PanelCase("output information panel", kPanelOutputInfo),
        PanelCase("scenes panel", kPanelScenes),
        PanelCase("scene switch panel", kPanelSceneSwitch),
        {"layer side panel", [](HiddenWindowLanguageTest &t) { return t.OpenPanel(kPanelLayerInfo); },
         [](HiddenWindowLanguageTest &t) -> const ControlIdMap * {
             // For the layer side panel, only its layer-information part is checked.
             return &qobject_cast<CMediaInfoDlg *>(t.host().Panel(kPanelLayerInfo))->LayerInfo();
         },
         [](HiddenWindowLanguageTest &t) { return t.host().Panel(kPanelLayerInfo); }},
        {"matrix settings",
         [](HiddenWindowLanguageTest &t) {
             // The matrix settings item is reached only after a matrix-present reply and a refresh
             // of the menu's item states.
             t.window->MenuReplies().OnReplyMatrixPresent({4});
             t.window->Menu().UpdateItemStates();
             return t.SwitchByMenu(MainMenu::kMatrixSetting)
                    && QTest::qWaitFor([&] { return t.outputs->MatrixWindow()->isVisible(); });
         },
         [](HiddenWindowLanguageTest &t) -> const ControlIdMap * { return t.outputs->MatrixWindow(); },
         [](HiddenWindowLanguageTest &t) -> QWidget * { return t.outputs->MatrixWindow(); }},
    };
    // Each window hidden through two switches, so a window that kept the
    // first switch's texts is caught as well as one that kept none.
    int round = 0;
    for (const HiddenWindowCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Alternates the first switch: cases 0, 2 and 4 go through Russian and cases 1 and 3
        // through English, before Chinese.
        const bool russianFirst = round++ % 2 == 0;
        ASSERT_TRUE(SwitchByMenu(russianFirst ? MainMenu::kLanguageRussian : MainMenu::kLanguageEnglish));
        ASSERT_TRUE(SwitchByMenu(MainMenu::kLanguageChinese));
        // Every case opens its window with Chinese current, so Chinese is the language the
        // expected texts are read in.
        ASSERT_EQ(GetCurLanguage(), QStringLiteral("Chinese"));
        ASSERT_TRUE(c.open(*this));
        const ControlIdMap *texts = c.texts(*this);
        ASSERT_NE(texts, nullptr);
        const TextCheck check = CheckTexts(*texts);
        EXPECT_GT(check.named, 0) << "nothing of it to check";
        EXPECT_TRUE(check.wrong.isEmpty()) << check.wrong.join(QStringLiteral("; ")).toStdString();
        c.window(*this)->close();
        // Waits until the window is hidden, so the next case's language switches happen while it
        // is not on show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.window(*this)->isVisible(); }));
    }
}

// A panel open during the switch takes the new texts at once.
TEST_F(HiddenWindowLanguageTest, AShownPanelIsRelabelledAtTheSwitch)
{
    // The panel is shown before the switch, unlike the windows in the previous test, which are
    // opened only after it.
    ASSERT_TRUE(OpenPanel(kPanelScenes));
    ASSERT_TRUE(SwitchByMenu(MainMenu::kLanguageChinese));
    const TextCheck check = CheckTexts(*dynamic_cast<const ControlIdMap *>(host().Panel(kPanelScenes)));
    EXPECT_GT(check.named, 0);
    EXPECT_TRUE(check.wrong.isEmpty()) << check.wrong.join(QStringLiteral("; ")).toStdString();
}

} // namespace
} // namespace slate::test
