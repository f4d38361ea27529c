// The screen properties panel and the gamma-curve editor as windows (Qt
// offscreen) on the work area's canvas, with the simulated processor taking
// the commands they send: the canvas, the output table and the processor
// agree afterwards. Texts fit in every language.
#include "ShellFixture.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/CSxGroupBox.h"
#include "controls/SkinFonts.h"
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "sim/procsim/ProcessorModel.h"
#include "workarea/CBOXDialog.h"
#include "workarea/CBezierDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/LazyScreenPanel.h"
#include "workarea/CPaintDlg.h"

#include <QLabel>

using namespace slate;
using namespace slate::testing_support;
using P = ScreenPanel;

namespace {

// The three ports in these tests differ only in the first argument given to MakePortId, so
// Output(0), Output(1) and Output(2) name them.
PortId Output(int i) { return MakePortId(i, 1, 0); }

// Builds a three-output table with a matching simulated processor (one blank screen per output), a
// canvas inside a 1200 by 800 host window, and a command path into that processor, so a test can
// compare the table (Screen) with what the processor took (Held).
struct ScreenPanelWindowTest : ShellFixture {
    OutputTable outputs;
    InputTable inputs;
    CPaintDlg *canvas = nullptr;
    std::unique_ptr<COPInfoDlg> host;
    CBOXDialog *box = nullptr;
    sim::ProcessorModel processor;
    // Every message text the host would show is recorded here instead, in order; tests clear it
    // when only later messages count.
    std::vector<QString> asked;

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        outputs.AllocOutputTable(3);
        sim::ProcessorState state;
        for (int i = 0; i < 3; ++i) {
            outputs.SetOutputPortInfo({Output(i), std::uint32_t(i), 3, {}});
            sim::SimOutput out;
            out.id = Output(i);
            // Each simulated output starts with a screen, so Held(i) can dereference it before the
            // panel has sent anything.
            out.screen = sim::SimScreen{};
            state.outputs.push_back(out);
        }
        processor.SetState(state);
        canvas = new CPaintDlg(nullptr, &outputs, &inputs);
        host = std::make_unique<COPInfoDlg>(nullptr, canvas);
        // The first hook stands in for the message box: it records the text and answers Ok, so no
        // dialog blocks the test; the other five hooks stay empty.
        host->SetHooks({[this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
                            asked.push_back(text);
                            return QMessageBox::Ok;
                        },
                        {}, {}, {}, {}, {}});
        host->SetCanvasRect(QRect(0, 0, 1200, 800));
        host->resize(1200, 800);
        host->show();
        box = host->BoxDialog();
        // Each command the screen panel sends is framed and handed straight to the simulated
        // processor, in the same call, so Held reflects it as soon as the click returns.
        host->ScreenProperties().SetCommandSender([this](std::uint16_t id, const CommandFrame::Params &p) {
            processor.OnCommand(CommandFrame::build(id, p));
        });
        // Ports are added after the sender is set up, so anything the panel sends about them
        // reaches the processor.
        for (int i = 0; i < 3; ++i)
            host->AddOutputPort(*outputs.at(i)->port);
    }

    void TearDown() override
    {
        // The host window goes before the base fixture tears down.
        host.reset();
        ShellFixture::TearDown();
    }

    // Looks up a control of the box dialog by its id, cast to T; QWidget when no type is given.
    template <class T = QWidget> T *Control(int id) { return box->controlAs<T>(id); }
    void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }
    void ClickAt(QWidget *w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
    // Replaces an edit's text the way the operator types, then presses Enter.
    void Enter(int id, const QString &text)
    {
        // Focus and select-all make the typed text replace the old value; the Return press is what
        // lets the panel check and adjust the value at once, as the width that turns into 920
        // below shows.
        auto *edit = Control<CMyEdit>(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void Type(int id, const QString &text)
    {
        // No Return here: the text sits in the edit until Ok or Modify reads it.
        auto *edit = Control<CMyEdit>(id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void AddScreen(int i, int left)
    {
        // Screen ids start at 1, so output i gets id i+1; the screen is placed at mosaic top 0 and
        // the given left.
        _SCREEN_INFO s = NewScreenInfo(std::uint16_t(i + 1), Output(i));
        s.mosaicLeft = left;
        s.mosaicTop = 0;
        canvas->OnScreenAdded(s);
    }
    // Dereferences the table's screen without a check: call it only once output i holds a screen.
    _SCREEN_INFO &Screen(int i) { return *outputs.FindOutputByPortId(Output(i))->screen; }
    // The processor's outputs are in the order SetUp pushed them, so index i is Output(i).
    sim::SimScreen Held(int i) { return *processor.State().outputs[std::size_t(i)].screen; }
};

TEST_F(ScreenPanelWindowTest, NewScreenFromTheCanvasMenu)
{
    canvas->OnCommand(CPaintDlg::kCmdNewScreen);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(Control(CBOXDialog::kButtonOk)->isVisible());
    EXPECT_FALSE(Control(CBOXDialog::kButtonModify)->isVisible());
    EXPECT_EQ(Control<CMyEdit>(P::kEditName)->text(), QStringLiteral("Screen-1"));

    // An impossible custom size keeps the panel open and adds nothing.
    box->OnDropListSelect(CBOXDialog::kListResolution, kCustomResolutionIndex);
    // The custom width edit appears only once the custom resolution is picked.
    ASSERT_TRUE(Control(P::kEditCustomWidth)->isVisible());
    Enter(P::kEditCustomWidth, QStringLiteral("3000"));
    Click(CBOXDialog::kButtonOk);
    // Ok with a 3000 width leaves the panel open, puts one message in asked and adds no screen to
    // the canvas.
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("The Custom Resolution is Invalid")});
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(canvas->canvas().model().FindScreen(Output(0)));

    // An accepted custom width is copied into the window width on Enter.
    Enter(P::kEditCustomWidth, QStringLiteral("1440"));
    EXPECT_EQ(Control<CMyEdit>(P::kEditWindowWidth)->text(), QStringLiteral("1440"));
    Type(P::kEditName, QStringLiteral("Centre"));
    Type(P::kEditMosaicLeft, QStringLiteral("0"));
    Click(CBOXDialog::kButtonOk);
    EXPECT_FALSE(box->isVisible());
    ASSERT_TRUE(canvas->canvas().model().FindScreen(Output(0)));
    EXPECT_EQ(Screen(0).name, QStringLiteral("Centre"));
    EXPECT_EQ(Screen(0).mosaicLeft, 0);
    EXPECT_EQ(Screen(0).outputWidth, 1440);

    // The port is taken now: the next new screen starts on the next one.
    canvas->OnCommand(CPaintDlg::kCmdNewScreen);
    // Output(0) is taken and screen id 1 is used, so the panel offers Output(1) and id 2.
    EXPECT_EQ(box->Panel().SelectedPort(), Output(1));
    EXPECT_EQ(Control<CMyEdit>(P::kEditId)->text(), QStringLiteral("2"));
}

TEST_F(ScreenPanelWindowTest, PortItemsFollowTheCanvas)
{
    // False both for a free port and for a port with no item in the list.
    const auto used = [this](int i) {
        for (const auto &item : box->Panel().PortItems())
            if (item.data == Output(i))
                return item.used;
        return false;
    };
    canvas->OnCommand(CPaintDlg::kCmdNewScreen);
    Click(CBOXDialog::kButtonOk);
    canvas->OnCommand(CPaintDlg::kCmdNewScreen);
    Click(CBOXDialog::kButtonOk);
    EXPECT_TRUE(used(0) && used(1));
    // Deleting a screen frees its port in the list at once, without reopening the panel.
    canvas->DeleteScreen(CellKey::Screen(Output(0)));
    EXPECT_FALSE(used(0));
    EXPECT_TRUE(used(1));
    // The freed port is offered again to the next new screen.
    canvas->OnCommand(CPaintDlg::kCmdNewScreen);
    EXPECT_EQ(box->Panel().SelectedPort(), Output(0));
    canvas->DeleteAllScreens();
    EXPECT_FALSE(used(1));
}

TEST_F(ScreenPanelWindowTest, ModifyToAnotherPortKeepsTheNewPortTaken)
{
    // Position of the port's item in the drop list, or -1; used() indexes with it unchecked, so it
    // is only asked about listed ports.
    const auto item = [this](int i) {
        const auto &items = box->Panel().PortItems();
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].data == Output(i))
                return int(k);
        return -1;
    };
    const auto used = [&](int i) { return box->Panel().PortItems()[std::size_t(item(i))].used; };
    for (int i = 0; i < 2; ++i) {
        canvas->OnCommand(CPaintDlg::kCmdNewScreen);
        Click(CBOXDialog::kButtonOk);
    }
    // The second screen moves from output 1 to output 2.
    box->ShowScreenProperty(Output(1));
    // Choosing the port by its list position and then Modify moves the screen and keeps its id 2.
    box->OnDropListSelect(CBOXDialog::kListPort, item(2));
    Click(CBOXDialog::kButtonModify);
    EXPECT_FALSE(outputs.FindOutputByPortId(Output(1))->screen);
    ASSERT_TRUE(outputs.FindOutputByPortId(Output(2))->screen);
    EXPECT_EQ(Screen(2).id, 2);
    EXPECT_TRUE(used(0));
    EXPECT_FALSE(used(1));
    EXPECT_TRUE(used(2));

    // Pastes take the free port, then find none: the moved screen stays.
    const _SCREEN_INFO first = Screen(0);
    // Screen ids 1 and 2 are in use, so the free id is 3, and the paste lands on the only free
    // port, Output(1).
    canvas->PasteScreen(first, outputs.GetFreeScreenId());
    ASSERT_TRUE(outputs.FindOutputByPortId(Output(1))->screen);
    EXPECT_EQ(Screen(1).id, 3);
    asked.clear();
    // No port is left: the paste gives one message and changes neither the moved screen nor the
    // canvas.
    canvas->PasteScreen(first, outputs.GetFreeScreenId());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Screen(2).id, 2);
    EXPECT_TRUE(canvas->canvas().model().FindScreen(Output(2)));
}

TEST_F(ScreenPanelWindowTest, SeamsShowOnlyInAnLcdLayout)
{
    canvas->OnCommand(CPaintDlg::kCmdNewScreen);
    struct Case {
        int layoutMode;
        bool shown;
    };
    // Layout 1 leaves the seams as they were.
    for (const Case &c : {Case{2, true}, Case{1, true}, Case{0, false}, Case{1, false}}) {
        canvas->SetLayoutMode(c.layoutMode);
        EXPECT_EQ(Control(CBOXDialog::kGroupSeams)->isVisible(), c.shown) << c.layoutMode;
        EXPECT_EQ(Control(P::kEditTopSeam)->isVisible(), c.shown) << c.layoutMode;
    }
}

TEST_F(ScreenPanelWindowTest, EditAScreensProperties)
{
    AddScreen(0, 0);
    box->ShowScreenProperty(Output(0));
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(Control(CBOXDialog::kButtonModify)->isVisible());

    // The second width, 1200, comes back as 920 once left is 1000, so left plus width is 1920.
    Enter(P::kEditWindowWidth, QStringLiteral("800"));
    Enter(P::kEditWindowLeft, QStringLiteral("1000"));
    Enter(P::kEditWindowWidth, QStringLiteral("1200"));
    EXPECT_EQ(Control<CMyEdit>(P::kEditWindowWidth)->text(), QStringLiteral("920"));
    Type(P::kEditMosaicLeft, QStringLiteral("3840"));
    Type(P::kEditName, QStringLiteral("Right"));
    Click(CBOXDialog::kButtonModify);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Screen(0).windowLeft, 1000);
    EXPECT_EQ(Screen(0).windowWidth, 920);
    EXPECT_EQ(Screen(0).mosaicLeft, 3840);
    const CCell *cell = canvas->canvas().model().FindScreen(Output(0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->m_strLabel.contains(QStringLiteral("Right")));
    // Only the output settings carry these; the panel sent nothing.
    EXPECT_EQ(Held(0).windowLeft, 0);
}

// The right screen starts at 1920, next to the left one, so each has a neighbour on one side.
TEST_F(ScreenPanelWindowTest, BlendingOnTwoNeighbours)
{
    AddScreen(0, 0);
    AddScreen(1, 1920);
    struct Neighbour {
        int output;
        int direction;
        const char *start;
    };
    // The left screen fades out at its right edge, the right one in at its left edge.
    for (const Neighbour &n : {Neighbour{0, 1, "1800"}, Neighbour{1, 0, "0"}}) {
        box->ShowScreenProperty(Output(n.output));
        EXPECT_FALSE(Control(P::kEditBlendHStart)->isEnabled());
        // The start edit stays disabled until the enable box is ticked.
        ClickAt(box, box->EnableCheckRect().center());
        ASSERT_TRUE(Control(P::kEditBlendHStart)->isEnabled());
        // Direction 1 is chosen with the Backward button and direction 0 with Forward, as the
        // expected settings below show.
        Click(n.direction ? CBOXDialog::kButtonBackward : CBOXDialog::kButtonForward);
        box->OnDropListSelect(CBOXDialog::kListGamma, 12); // "2.2"
        ClickAt(box, box->UserTableCheckRect(1).center());
        Enter(P::kEditBlendHStart, QString::fromLatin1(n.start));
    }
    // The last screen shown is output 1, whose start is 0.
    EXPECT_EQ(Control<CMyEdit>(P::kEditBlendHStart)->text(), QStringLiteral("0"));
    // Fields in order: enable, direction, gamma code (22 from list item 12), user table, start,
    // width; the 1800 typed for the left screen is stored as 1664.
    EXPECT_EQ(Screen(0).edgeBlend[0], (EdgeBlendSetting{1, 1, 22, 1, 1664, 256}));
    EXPECT_EQ(Screen(1).edgeBlend[0], (EdgeBlendSetting{1, 0, 22, 1, 0, 256}));
    for (int i : {0, 1}) {
        const EdgeBlendSetting &mine = Screen(i).edgeBlend[0];
        EXPECT_EQ(Held(i).blend[0], (sim::SimBlendZone{mine.enable, mine.direction, mine.gammaCode, mine.userTable,
                                                       mine.start, mine.width}))
            << i;
    }
    // Output 2 has no screen, so its zone stays at the default.
    EXPECT_EQ(Held(2).blend[0], sim::SimBlendZone{});

    // A vertical zone relabels the direction buttons.
    Click(CBOXDialog::kButtonV1);
    EXPECT_EQ(Control<CGdipButton>(CBOXDialog::kButtonForward)->text(), QStringLiteral("Top To Bottom"));
    // The vertical start stays disabled because the vertical zone has not been enabled.
    EXPECT_FALSE(Control(P::kEditBlendVStart)->isEnabled());
}

TEST_F(ScreenPanelWindowTest, DrawAGammaCurve)
{
    AddScreen(0, 0);
    box->ShowScreenProperty(Output(0));
    ClickAt(box, box->EnableCheckRect().center());
    // The button one past kButtonTable1 edits user table 1, the one read back below.
    Click(CBOXDialog::kButtonTable1 + 1);
    CBezierDlg *editor = box->GammaEditor();
    ASSERT_TRUE(editor->isEnabled());
    // Both points start in the bottom-left corner; the second one is taken.
    const QPoint corner = editor->Editor().Point(1);
    QTest::mousePress(editor, Qt::LeftButton, {}, corner);
    QTest::mouseMove(editor, {150, 100});
    QTest::mouseMove(editor, {300, 0});
    // Dragged to (300, 0), the second point is stored as 255, 255.
    QTest::mouseRelease(editor, Qt::LeftButton, {}, {300, 0});
    QTest::mouseDClick(editor, Qt::LeftButton, {}, {60, 150});
    EXPECT_EQ(Screen(0).userTables[1].x2, 255);
    EXPECT_EQ(Screen(0).userTables[1].y2, 255);
    // The double-click moves the first point, and the stored value is what PointToValue gives for
    // that position.
    const QPoint first = editor->Editor().PointToValue({60, 150});
    EXPECT_EQ(Screen(0).userTables[1].x1, first.x());

    // A value typed into a point's label waits for the next drag.
    QTest::mouseDClick(editor, Qt::LeftButton, {}, editor->Editor().Label(0).center());
    ASSERT_TRUE(editor->ValueEdit() && editor->ValueEdit()->isVisible());
    editor->ValueEdit()->selectAll();
    QTest::keyClicks(editor->ValueEdit(), QStringLiteral("300,-5"));
    QTest::keyClick(editor->ValueEdit(), Qt::Key_Return);
    EXPECT_FALSE(editor->ValueEdit()->isVisible());
    // A typed 300,-5 is stored as 255,0, each part held to the range 0 to 255.
    EXPECT_EQ(Screen(0).userTables[1].x1, 255);
    EXPECT_EQ(Screen(0).userTables[1].y1, 0);

    const auto gamma = Held(0).gamma;
    // The processor's gamma holds user table 1 at indexes 4 to 7: first point, then the 255,255
    // point.
    EXPECT_EQ((std::array<int, 4>{gamma[4], gamma[5], gamma[6], gamma[7]}),
              (std::array<int, 4>{first.x(), first.y(), 255, 255}));
}

TEST_F(ScreenPanelWindowTest, TextsFitInEveryLanguage)
{
    AddScreen(0, 0);
    box->ShowScreenProperty(Output(0));
    for (const char *language : {"English", "Chinese", "Russian"}) {
        SCOPED_TRACE(language);
        InitLanguage(QString::fromLatin1(language));
        // Relabel and Refresh are both run, so the sizes are measured after the new texts are laid
        // out.
        host->RelabelScreenPanel();
        box->Refresh();
        for (auto *button : box->findChildren<QAbstractButton *>())
            if (!button->text().isEmpty() && button->isVisible()) {
                // Buttons need 4 pixels to spare; labels only have to fit their full width.
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 4)
                    << button->text().toStdString();
            }
        for (auto *label : box->findChildren<QLabel *>())
            if (!label->text().isEmpty()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->text().toStdString();
            }
        for (auto *group : box->findChildren<CSxGroupBox *>())
            EXPECT_LE(group->titleSpan().d, group->width()) << group->text().toStdString();
        // No check picture runs into the next label.
        for (int t = 0; t < 4; ++t)
            EXPECT_LT(box->UserTableCheckRect(t).right(), box->UserTableCheckRect(t + 1).left() - 20) << t;
    }
    // The language is a shared setting, so English is put back for the tests that follow.
    InitLanguage(QStringLiteral("English"));
}

} // namespace

// The panel fits its fonts and decodes its pictures on first show; what a
// hidden panel answers (click targets) and what it shows must not change.
TEST_F(ScreenPanelWindowTest, AHiddenPanelMeasuresAsOnceShown)
{
    // A panel built only from the table and never shown, so its measurements come from the hidden
    // state.
    ScreenPanel logic(outputs);
    CBOXDialog hidden(logic);
    std::vector<QRect> before{hidden.EnableCheckRect()};
    for (int t = 0; t < 5; ++t)
        before.push_back(hidden.UserTableCheckRect(t));

    hidden.show();
    std::vector<QRect> after{hidden.EnableCheckRect()};
    for (int t = 0; t < 5; ++t)
        after.push_back(hidden.UserTableCheckRect(t));
    // The enable box and the five user table boxes must be where they were before the first show.
    EXPECT_EQ(before, after);
    // The fonts are fitted at first show, so they are checked after it.
    EXPECT_EQ(hidden.controlAs<QLabel>(CBOXDialog::kLabelPort)->font(), SkinFont(16));
    EXPECT_EQ(hidden.controlAs<CGdipButton>(CBOXDialog::kButtonOk)->font(), SkinFont(15, QFont::Bold));
}
