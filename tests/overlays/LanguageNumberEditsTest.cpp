// Every window an operator opens, switched to each language: an edit that
// shows a number keeps it (a language text filed under the same control id
// never replaces it), and leaving the edits sends no value the operator did
// not type.
#include "WholeProgramFixture.h"

#include "controls/CSmartEdit_bmpSlider.h"
#include "controls/ControlIdMap.h"
#include "controls/oRealEdit.h"
#include "device/protocol/CommandIds.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "outputs/CLEDWndInfoDlg.h"
#include "shell/menu/MainMenu.h"
#include "support/OperatorClicks.h"
#include "support/MenuClicks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include <functional>
#include <map>

namespace slate::test {
namespace {

// Blanks, at most one sign, then a digit.
bool ShowsNumber(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype first = !t.isEmpty() && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    return first < t.size() && t[first].isDigit();
}

struct LanguageNumberEdits : WholeProgramFixture, testing::WithParamInterface<const char *> {
    static constexpr PortId kDvi = MakePortId(0, 0, PortType::Dvi);

    void SetUp() override
    {
        WholeProgramFixture::SetUp();
        sim::ProcessorState state;
        // An ordinary and an Ethernet input, two screens and a multi-preview
        // output: every panel has something to show.
        state.inputs.push_back({kDvi, sim::SimSignal{}});
        state.inputs.push_back({MakePortId(0, 1, 0x3000), sim::SimSignal{}});
        for (int i = 0; i < 2; ++i)
            state.outputs.push_back({MakePortId(i, 0, 0x0000), sim::SimScreen{}, std::nullopt});
        state.outputs.push_back({MakePortId(2, 0, PortType::OutMultiPreview), std::nullopt, std::nullopt});
        state.outputs[0].screen->brightness = 128;
        state.outputs[1].screen->mosaicLeft = 1920;
        state.matrixCabling = {{1, 0, 0}}; // the processor reports its matrix
        state.layers[0].on = 1;
        state.layers[0].source = kDvi;
        StartOn(state);
    }

    // The edits showing a number in every shown window, with their texts.
    static std::map<QLineEdit *, QString> NumberEdits()
    {
        std::map<QLineEdit *, QString> edits;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QLineEdit *edit : top->findChildren<QLineEdit *>()) {
                const bool numeric = qobject_cast<CSmartEdit_bmpSlider *>(edit) || qobject_cast<oRealEdit *>(edit)
                                     || ShowsNumber(edit->text());
                if (edit->isVisible() && numeric)
                    edits.emplace(edit, edit->text());
            }
        }
        return edits;
    }

    std::size_t LevelFrames() const
    {
        std::size_t n = 0;
        for (const CommandFrame &f : processor.Frames())
            n += f.id() == CMD_SET_OUTPUT_ADJUST || f.id() == CMD_SET_OUTPUT_TIME_ADJUST;
        return n;
    }

    bool OpenPanel(PanelType type)
    {
        return ClickAsOperator(Bar().Button(type)) && Host().Panel(type)->isVisible();
    }
};

// The windows, each opened as an operator does.
struct WindowCase {
    const char *name;
    std::function<bool(LanguageNumberEdits &)> open;
};

const std::vector<WindowCase> &Windows()
{
    static const std::vector<WindowCase> windows = {
        // First: a language switch greys "Matrix Setting" until the processor reports its matrix again.
        {"matrix setting",
         [](LanguageNumberEdits &t) {
             return ClickMenuItem(t.window->Menu().Bar(), t.window->Menu().Item(MainMenu::kMatrixSetting));
         }},
        {"output information, a screen selected",
         [](LanguageNumberEdits &t) {
             if (!t.OpenPanel(kPanelOutputInfo))
                 return false;
             auto *panel = qobject_cast<CLEDWndInfoDlg *>(t.Host().Panel(kPanelOutputInfo));
             return ClickAsOperator(panel->Page(), panel->TileRect(0).center()) && panel->Model().SelectedTile() == 0;
         }},
        {"layer list", [](LanguageNumberEdits &t) { return t.OpenPanel(kPanelLayerList); }},
        {"layer side panel", [](LanguageNumberEdits &t) { return t.OpenPanel(kPanelLayerInfo); }},
        {"scenes", [](LanguageNumberEdits &t) { return t.OpenPanel(kPanelScenes); }},
        {"scene switch", [](LanguageNumberEdits &t) { return t.OpenPanel(kPanelSceneSwitch); }},
        {"multi-preview", [](LanguageNumberEdits &t) { return t.OpenPanel(kPanelMultiPreview); }},
        {"network inputs", [](LanguageNumberEdits &t) { return t.OpenPanel(kPanelNetworkInputs); }},
        {"sources", [](LanguageNumberEdits &t) { return t.OpenPanel(kPanelSources); }},
        {"input list and signal panel",
         [](LanguageNumberEdits &t) {
             if (!t.OpenPanel(kPanelInputInfo))
                 return false;
             auto *list = qobject_cast<CIPInfoDlg *>(t.Host().Panel(kPanelInputInfo));
             if (list->List().Cells().empty())
                 return false;
             return ClickAsOperator(list, list->CellClientRect(0).center())
                    && QTest::qWaitFor([list] { return list->SignalDlg()->isVisible(); }, 2000);
         }},
        {"output management",
         [](LanguageNumberEdits &t) {
             return ClickMenuItem(t.window->Menu().Bar(), t.window->Menu().Item(MainMenu::kOutputManagement));
         }},
    };
    return windows;
}

TEST_P(LanguageNumberEdits, KeepTheirNumbersAndSendNothingUntyped)
{
    const QString language = QString::fromLatin1(GetParam());
    window->show();
    for (const WindowCase &w : Windows()) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(w.open(*this));
        ASSERT_TRUE(Settled());
        const std::map<QLineEdit *, QString> shown = NumberEdits();
        const std::size_t levelsBefore = LevelFrames();

        window->OnLanguage(language);
        for (const auto &[edit, text] : shown)
            EXPECT_EQ(edit->text(), text) << "control " << ControlId(edit) << " in " << GetParam();

        // Leaving each edit applies what it shows: nothing new for the outputs.
        for (const auto &[edit, text] : shown) {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &in);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &out);
        }
        ASSERT_TRUE(Settled());
        EXPECT_EQ(LevelFrames(), levelsBefore) << GetParam();
        window->OnLanguage(QStringLiteral("English"));
    }
    EXPECT_EQ(processorModel.State().outputs[0].screen->brightness, 128);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageNumberEdits, testing::Values("English", "Chinese", "Russian"),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// A level edit whose text is no number (as a language text once put there)
// sends nothing when left, for one output or for all of them.
TEST_F(LanguageNumberEdits, ALevelEditWithoutANumberSendsNothing)
{
    window->show();
    ASSERT_TRUE(Windows()[1].open(*this));
    auto *panel = qobject_cast<CLEDWndInfoDlg *>(Host().Panel(kPanelOutputInfo));
    ASSERT_TRUE(Settled());
    const std::size_t before = LevelFrames();
    for (bool all : {false, true}) {
        panel->Model().SetSelectAll(all);
        for (int id : {CLEDWndInfoDlg::kEditBrightness, CLEDWndInfoDlg::kEditContrast, CLEDWndInfoDlg::kEditTime}) {
            auto *edit = panel->controlAs<CSmartEdit_bmpSlider>(id);
            const QString shown = edit->text();
            edit->setText(QStringLiteral("Доп."));
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &out);
            EXPECT_EQ(edit->text(), shown) << id;
        }
    }
    ASSERT_TRUE(Settled());
    EXPECT_EQ(LevelFrames(), before);
    EXPECT_EQ(processorModel.State().outputs[0].screen->brightness, 128);
    EXPECT_EQ(processorModel.State().outputs[1].screen->brightness, 128);
}

} // namespace
} // namespace slate::test
