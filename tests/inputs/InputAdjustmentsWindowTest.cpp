// The input adjustments in the running program: the real main window reads
// the simulated processor back, the navigation bar shows the input list, a
// click on a VGA, a DVI and a DP input opens each in the signal panel, the
// panel fills from the processor's reports, and every kind of value the
// operator changes there reaches the processor.
#include "shell/sync/LinkedWindowFixture.h"

#include "controls/CGdipButton.h"
#include "device/files/LanguageFile.h"
#include "device/AppServices.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/InputTable.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "device/protocol/ReplyIds.h"
#include "sim/procsim/SimReplies.h"
#include "support/ButtonLook.h"
#include "support/OperatorClicks.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <map>

using namespace slate;
using namespace slate::testing_support;

namespace {

constexpr PortId kVgaWindow = 0x0804, kDviWindow = 0x1002, kDpWindow = 0x2809;
using D = CIPSIGNALINFODlg;

struct InputAdjustmentsWindow : LinkedWindowFixture {
    sim::ProcessorState state;

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        auto loaded = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(loaded) << error;
        state = *loaded;
        sim::SimInput dp;
        dp.id = kDpWindow;
        dp.signal = sim::SimSignal{1920, 1080, 0, 0, 1920, 1080, 128, 128, 128, 8, 128, 128, 128};
        dp.adjust.hpan = 3;
        state.inputs.push_back(dp);
        for (sim::SimInput &input : state.inputs)
            if (input.id == kDviWindow)
                input.adjust.refresh100 = 5000;
        StartLinkedWindow(state, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
        ASSERT_TRUE(UploadDataToItsEnd());
        ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);
        CNavigationDlg *bar = window->NavigationBar();
        bar->show();
        QTest::mouseClick(bar->Button(kPanelInputInfo), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return List()->isVisible(); }, 2000));
    }

    CIPInfoDlg *List() const { return qobject_cast<CIPInfoDlg *>(window->WorkArea()->Panel(kPanelInputInfo)); }
    CIPSIGNALINFODlg *Signal() const { return List()->SignalDlg(); }
    QLineEdit *Edit(int id) const { return Signal()->controlAs<QLineEdit>(id); }

    sim::SimAdjustments Held(PortId id) const
    {
        for (const auto &input : processorModel.State().inputs)
            if (input.id == id)
                return input.adjust;
        return {};
    }

    // A click on the input's cell in the list; the panel shows it.
    void Open(PortId id)
    {
        const auto cells = List()->List().Cells();
        const int input = services->inputs().FindInputIndex(id);
        int cell = -1;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].input == input && cells[i].kind == kCellWhole)
                cell = int(i);
        ASSERT_GE(cell, 0) << id;
        QTest::mouseClick(List(), Qt::LeftButton, {}, List()->CellClientRect(cell).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Signal()->isVisible(); }, 2000));
        ASSERT_EQ(Signal()->Editor().ShownPortId(), id);
    }

    // The signal window may be shorter than its page: the operator scrolls
    // it down, a click at a time on the scroll bar's lower end, until the
    // control is in sight.
    void ScrollIntoSight(QWidget *control)
    {
        auto *scroller = Signal()->findChild<QScrollArea *>();
        ASSERT_TRUE(scroller);
        QWidget *view = scroller->viewport();
        const auto inSight = [&] {
            return view->rect().contains(QRect(control->mapTo(view, QPoint(0, 0)), control->size()));
        };
        QScrollBar *bar = scroller->verticalScrollBar();
        for (int click = 0; click < 100 && !inSight() && bar->value() < bar->maximum(); ++click)
            ASSERT_TRUE(test::ClickAsOperator(bar, QPoint(bar->width() / 2, bar->height() - 3)));
        ASSERT_TRUE(inSight());
    }

    void Type(int editId, const QString &text)
    {
        QLineEdit *edit = Edit(editId);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void Click(int buttonId) { QTest::mouseClick(Signal()->controlAs<CGdipButton>(buttonId), Qt::LeftButton); }
};

TEST_F(InputAdjustmentsWindow, EachKindOfValueReachesTheProcessor)
{
    // VGA: the report fills the edits and the title; a typed position is
    // bounded, a step moves the phase, and the automatic adjustment and the
    // calibration (after the password) go out.
    Open(kVgaWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(D::kEditVgaClock)->text() == "1344"; }, 5000));
    EXPECT_TRUE(Signal()->control(D::kGroupVga)->isVisible());
    EXPECT_FALSE(Signal()->control(D::kGroupDpPan)->isVisible());
    Type(D::kEditVgaHPos, "40");
    EXPECT_EQ(Edit(D::kEditVgaHPos)->text(), "32");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Held(kVgaWindow).hpos == 32; }, 5000));
    Click(1180); // phase "+"
    EXPECT_TRUE(QTest::qWaitFor([&] { return Held(kVgaWindow).phase == 17; }, 5000));
    Click(D::kButtonVgaAuto);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Held(kVgaWindow).autoAdjusts == 1; }, 5000));
    Signal()->Adjustments().GetHooks().askPassword = [] { return std::optional<QString>("TRELOWBAX"); };
    Click(D::kButtonAdcCalibrate);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Held(kVgaWindow).calibrations == 1; }, 5000));

    // DVI: the timing report fills the group; a width beyond the pixel clock
    // is corrected when the edit is left; Advance and Download send it.
    Open(kDviWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(D::kEditFrequency)->text() == "50.00"; }, 5000));
    EXPECT_EQ(Edit(D::kEditVReso)->text(), "1200");
    EXPECT_FALSE(Signal()->control(D::kGroupVga)->isVisible());
    Type(D::kEditHReso, "4000");
    Edit(D::kEditVReso)->setFocus(); // leaving the width edit checks it
    EXPECT_EQ(Edit(D::kEditHReso)->text(), "2392"); // trunc(165e6 / (1216 x 50) - 320) = 2393, down to 4
    Click(D::kButtonAdvance);
    EXPECT_TRUE(Edit(D::kEditHTotal)->isVisible());
    Click(D::kButtonTimingDownload);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Held(kDviWindow).width == 2392; }, 5000));
    EXPECT_EQ(Held(kDviWindow).timingMode, 0xFE);
    EXPECT_EQ(Held(kDviWindow).refresh100, 5000);

    // DP: the pan report fills the edits; a step and a reset reach the processor.
    Open(kDpWindow);
    EXPECT_TRUE(Signal()->control(D::kGroupDpPan)->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(D::kEditHPan)->text() == "3"; }, 5000));
    Click(33007); // horizontal +1
    EXPECT_TRUE(QTest::qWaitFor([&] { return Held(kDpWindow).hpan == 4; }, 5000));
    EXPECT_EQ(Edit(D::kEditHPan)->text(), "4");
    Type(D::kEditVPan, "-40");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Held(kDpWindow).vpan == -32; }, 5000));
    Click(D::kButtonVPanReset);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Held(kDpWindow).vpan == 0; }, 5000));
}

TEST_F(InputAdjustmentsWindow, AWrongCalibrationWordIsToldTheSameInEveryLanguage)
{
    Open(kVgaWindow);
    Signal()->Adjustments().GetHooks().askPassword = [] { return std::optional<QString>("wrong"); };
    for (const char *language : {"English", "Chinese", "Russian"}) {
        window->OnLanguage(QString::fromLatin1(language));
        messages.clear();
        Click(D::kButtonAdcCalibrate);
        ASSERT_EQ(messages.size(), 1u) << language;
        EXPECT_EQ(messages[0].text, QStringLiteral("Password Error")) << language;
    }
    EXPECT_EQ(Held(kVgaWindow).calibrations, 0);
}

// No label of the signal panel is cut, whichever kind of input it shows
// and in whichever language.
TEST_F(InputAdjustmentsWindow, EveryLabelFitsInEveryLanguage)
{
    for (PortId input : {kVgaWindow, kDviWindow, kDpWindow}) {
        Open(input);
        if (input == kDviWindow)
            Click(D::kButtonAdvance); // the timing labels
        for (const char *language : {"English", "Chinese", "Russian"}) {
            window->OnLanguage(QString::fromLatin1(language));
            EXPECT_EQ(Signal()->controlAs<QLabel>(D::kLabelHPan)->text(), LoadLangString(u"IDS_33004")) << language;
            for (QLabel *label : Signal()->findChildren<QLabel *>()) {
                if (label->isVisibleTo(Signal()) && !label->text().isEmpty()) {
                    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                        << language << ", input " << input << ": " << label->text().toStdString();
                }
            }
        }
    }
}

// The processor's matrix replies keep only their last lines and none of its
// control characters, and the link still answers afterwards.
TEST_F(InputAdjustmentsWindow, TheMatrixReplyTextKeepsItsLastLinesWithoutControlCharacters)
{
    Open(kDviWindow);
    ASSERT_TRUE(test::ClickAsOperator(Signal(), Signal()->MatrixTypeRect(1).center())); // "B"
    ASSERT_TRUE(Signal()->control(D::kButtonMatrixSet)->isEnabled());
    const auto honest = processor.ResponderFor(CMD_SET_MATRIX);
    processor.SetResponder(CMD_SET_MATRIX, [](const CommandFrame &, const sim::SimState &) {
        std::vector<sim::Answer> lines;
        for (int i = 0; i < 400; ++i) {
            const std::string text = "L" + std::to_string(i) + "\x1b[2J\x07\t\x7f\x01 OK\r\n";
            CommandFrame::Params p{};
            std::copy(text.begin(), text.end(), p.begin());
            lines.push_back(sim::BytesOf(CommandFrame::build(RPL_MATRIX, p)));
        }
        return lines;
    });
    ASSERT_TRUE(test::ClickAsOperator(Signal()->control(D::kButtonMatrixSet)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Signal()->MatrixText().contains(QStringLiteral("L399")); }, 10000));
    const QString text = Signal()->MatrixText();
    EXPECT_LE(text.count(u'\n'), D::kMatrixTextLines);
    EXPECT_FALSE(text.contains(QStringLiteral("L0[")));
    EXPECT_TRUE(std::none_of(text.begin(), text.end(),
                             [](QChar c) { return c != u'\n' && c.category() == QChar::Other_Control; }));
    EXPECT_TRUE(text.contains(QStringLiteral("L399[2J OK\n")));

    processor.SetResponder(CMD_SET_MATRIX, honest);
    ASSERT_TRUE(test::ClickAsOperator(Signal()->control(D::kButtonMatrixSet)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Signal()->MatrixText().endsWith(QStringLiteral(" OK\n")) &&
                                             Signal()->MatrixText().contains(QStringLiteral("IN")); }, 10000));
}

// "Not Connection" disables the link's numbers and "Set", and they look it.
TEST_F(InputAdjustmentsWindow, DisabledMatrixControlsLookDisabled)
{
    Open(kDviWindow);
    ASSERT_TRUE(test::ClickAsOperator(Signal(), Signal()->MatrixTypeRect(1).center())); // "B"
    const int ids[] = {D::kEditInputFrom, D::kEditOutputTo, D::kButtonMatrixSet};
    std::map<int, QImage> enabled;
    for (int id : ids) {
        ASSERT_TRUE(Signal()->control(id)->isEnabled()) << id;
        enabled[id] = Signal()->control(id)->grab().toImage();
    }
    ASSERT_TRUE(test::ClickAsOperator(Signal(), Signal()->MatrixTypeRect(4).center())); // "Not Connection"
    for (int id : ids) {
        QWidget *control = Signal()->control(id);
        EXPECT_FALSE(control->isEnabled()) << id;
        const QImage disabled = control->grab().toImage();
        // Most of the control changes, not a few pixels of its caption.
        int changed = 0;
        for (int y = 0; y < disabled.height(); ++y)
            for (int x = 0; x < disabled.width(); ++x)
                changed += disabled.pixel(x, y) != enabled[id].pixel(x, y);
        EXPECT_GT(changed, disabled.width() * disabled.height() / 2) << id;
    }
}

// The timing group's picture buttons look enabled while they are, "Advance"
// whether it is checked or not.
TEST_F(InputAdjustmentsWindow, EnabledTimingButtonsDoNotLookDisabled)
{
    Open(kDviWindow);
    auto *advance = Signal()->controlAs<CGdipButton>(D::kButtonAdvance);
    ASSERT_TRUE(advance->isVisible());
    ScrollIntoSight(advance);
    for (const bool checked : {false, true}) {
        if (advance->GetChecked() != checked) {
            ASSERT_TRUE(test::ClickAsOperator(advance));
        }
        ASSERT_EQ(advance->GetChecked(), checked);
        for (int id : {D::kButtonAdvance, D::kButtonTimingDownload, D::kButtonTimingUpload, D::kButtonTimingReset}) {
            auto *button = Signal()->controlAs<CGdipButton>(id);
            ASSERT_TRUE(button->isEnabled()) << id;
            EXPECT_GE(test::CaptionContrast(*button), test::kEnabledCaptionContrast)
                << id << (checked ? " with Advance checked" : " with Advance unchecked");
        }
    }
}

} // namespace
