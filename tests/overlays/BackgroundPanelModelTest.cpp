// The panel's rules over an output table: pages, rows by kind and mode, what
// each click sends, the two commands, thumbnails and the bounds.
#include "OverlayTestSupport.h"
#include "UploadHarness.h"

#include "device/tables/OutputTable.h"
#include "overlays/BackgroundPanelModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

// These values become the third argument of MakePortId in Build. kMpip rows come out with their
// name and buttons disabled.
constexpr std::uint16_t kBackground = 0x0800, kSingle = 0x0000, kLogo = 0x2000, kMpip = 0x1000;

// The fixture records every hook call, so each test can read what the panel sent, said, asked and
// armed.
struct PanelTest : ::testing::Test {
    OutputTable outputs;
    // Every command in the order it was sent, with its id and parameters.
    std::vector<std::pair<std::uint16_t, CommandFrame::Params>> sent;
    std::vector<QString> messages;
    std::vector<QString> busy;
    // An empty value stands for a cancelled colour picker.
    std::optional<std::uint32_t> colourAnswer;
    // An empty value stands for a cancelled file picker.
    std::optional<QString> fileAnswer;
    // These feed the hooks of the same meaning. `tcp` is also overwritten by each call to
    // openPictureLink.
    bool serial = false, tcp = true, connected = true;
    int loads = 0;
    // The question to open the picture link, its answer, and the opening's result.
    std::vector<QString> asked;
    // Decides whether `ask` runs its yes callback.
    bool answerYes = false;
    // The result each opening reports, which also becomes `tcp`.
    bool opens = false;
    int openings = 0;
    // Timer id → milliseconds. Cancelling erases the key, so a present key means that timer is
    // still pending.
    std::map<int, int> armed;
    std::unique_ptr<BackgroundPanelModel> panel;

    // Fills the output table, builds a panel over it, then reports the last port so the panel lays
    // out its pages. Rebuilding needs FreeOutputTable first.
    void Build(const std::vector<std::uint16_t> &types)
    {
        outputs.AllocOutputTable(int(types.size()));
        for (std::size_t i = 0; i < types.size(); ++i) {
            _PORT_INFO port;
            // Port numbers are i % 128 and card 1, so the 73-output case still gets distinct
            // numbers.
            port.id = MakePortId(int(i % 128), 1, types[i]);
            port.index = std::uint32_t(i);
            port.total = std::uint32_t(types.size());
            outputs.SetOutputPortInfo(port);
        }
        BackgroundPanelHooks hooks;
        hooks.ensureLogin = [] { return true; };
        hooks.isConnected = [this] { return connected; };
        hooks.isSerialLink = [this] { return serial; };
        hooks.hasPictureLink = [this] { return tcp; };
        // The departure notice runs at once with 0, so anything that waits for a command to leave
        // goes on within the same call.
        hooks.sendCommand = [this](std::uint16_t id, const CommandFrame::Params &p, DepartureNotice departed) {
            sent.emplace_back(id, p);
            if (departed)
                departed(0);
        };
        // Upload chunks go nowhere. Tests only check whether the upload is Running.
        hooks.sendChunk = [](int, int, std::span<const std::uint8_t>) {};
        hooks.loadBackground = [this] { ++loads; };
        hooks.ask = [this](const QString &question, std::function<void()> onYes) {
            asked.push_back(question);
            if (answerYes)
                onYes();
        };
        hooks.openPictureLink = [this](std::function<void(bool)> done) {
            ++openings;
            // Setting `tcp` before `done` lets a later hasPictureLink see the outcome of this
            // opening.
            tcp = opens;
            done(opens);
        };
        hooks.busy = [this](const QString &t) { busy.push_back(t); };
        hooks.message = [this](const QString &t) { messages.push_back(t); };
        hooks.chooseColour = [this](std::uint32_t) { return colourAnswer; };
        hooks.pickFile = [this] { return fileAnswer; };
        panel = std::make_unique<BackgroundPanelModel>(
            outputs, hooks, OverlayTimers{[this](int id, int ms) { armed[id] = ms; }, [this](int id) { armed.erase(id); }});
        // A last port with index = size − 1 and total = size tells the panel the table is
        // complete, and it then sets the page buttons.
        _PORT_INFO last;
        last.index = std::uint32_t(types.size() - 1);
        last.total = std::uint32_t(types.size());
        panel->UpdateOutputPages(last);
    }
    // Writes a logo state for the output's port with colour 0x10, 0x20, 0x30. The state is
    // returned so a test can pass it to ApplyLogoState.
    _LOGO_INFO Logo(int output, int choice, std::uint8_t mask = 0)
    {
        _LOGO_INFO logo;
        logo.port = outputs.at(output)->port->id;
        logo.choice = choice;
        logo.red = 0x10;
        logo.green = 0x20;
        logo.blue = 0x30;
        logo.slotMask = mask;
        outputs.SetOutputLogoInfo(logo);
        return logo;
    }
    // Parameters of every command with this id, in the order sent.
    std::vector<CommandFrame::Params> Sent(std::uint16_t id) const
    {
        std::vector<CommandFrame::Params> out;
        for (const auto &[i, p] : sent)
            if (i == id)
                out.push_back(p);
        return out;
    }
    // `row` counts rows on the current page, not output indices.
    bool Checked(int row, int b) const { return panel->Row(row).buttons[std::size_t(b)].checked; }
};

TEST_F(PanelTest, PageButtonsFollowTheOutputCount)
{
    struct Case {
        int outputs;
        std::array<bool, 5> visible;
    };
    // Sixteen rows a page: 17 outputs need pages 1 and 2, 40 need 3, and 65 need all 5.
    for (const Case c : {Case{17, {true, true, false, false, false}}, Case{65, {true, true, true, true, true}},
                         Case{40, {true, true, true, false, false}}}) {
        // Each case reuses the fixture's table, so the old table is freed before rebuilding.
        outputs.FreeOutputTable();
        Build(std::vector<std::uint16_t>(std::size_t(c.outputs), kBackground));
        for (int p = 1; p <= 5; ++p)
            EXPECT_EQ(panel->PageButtonVisible(p), c.visible[std::size_t(p - 1)]) << c.outputs << " page " << p;
    }
}

TEST_F(PanelTest, SixteenOrFewerKeepThePageButtonsAsTheyWere)
{
    Build(std::vector<std::uint16_t>(20, kBackground));
    // A later last port with total 10 leaves the buttons set by the 20-output build, so page 2
    // stays visible.
    _PORT_INFO last;
    last.index = 9;
    last.total = 10;
    panel->UpdateOutputPages(last);
    EXPECT_TRUE(panel->PageButtonVisible(2));
}

TEST_F(PanelTest, SeventyThreeOutputsAreBoundedToSeventyTwo)
{
    Build(std::vector<std::uint16_t>(73, kBackground));
    // The table is bounded to 72 outputs. Page 5 starts at output 64, so row 7 is output 71 and
    // row 8 is hidden.
    EXPECT_EQ(panel->OutputCount(), 72);
    panel->OnPageButton(5);
    EXPECT_TRUE(panel->Row(7).visible); // output 71
    EXPECT_FALSE(panel->Row(8).visible);
    panel->OnReadLogo();
    // ReadLogo asks for three slots per output, 72 × 3 = 216 requests. One leaves at once and the
    // rest wait in the queue.
    std::size_t requests = 1 + panel->ReadLogoQueued(); // one went at once
    EXPECT_EQ(requests, 72u * 3);
}

TEST_F(PanelTest, RowsByKindAndMode)
{
    Build({kSingle, kBackground, kLogo, kMpip});
    const auto &single = panel->Row(0), &bkg = panel->Row(1), &logo = panel->Row(2), &mpip = panel->Row(3);
    // A single-slot row offers only button 0. A background row offers button 2 but not 3 in this
    // mode.
    EXPECT_TRUE(single.buttons[0].enabled);
    EXPECT_FALSE(single.buttons[1].enabled);
    EXPECT_TRUE(bkg.buttons[2].enabled);
    EXPECT_FALSE(bkg.buttons[3].enabled); // "BKG" only shows the colour choice
    EXPECT_TRUE(logo.fourth);
    EXPECT_TRUE(logo.buttons[4].visible);
    EXPECT_FALSE(bkg.buttons[4].visible);
    // The MPIP kind maps to no background kind, so its row is disabled throughout.
    EXPECT_FALSE(mpip.nameEnabled);
    EXPECT_FALSE(mpip.buttons[0].enabled);
    EXPECT_FALSE(panel->ReadLogoVisible()); // a logo output is on the page

    // In Setting mode button 3 is hidden on background rows and shown on logo rows, and the logo
    // row's button 4 hides.
    panel->SetMode(BackgroundPanelModel::Mode::Setting);
    Logo(2, 0, 0b101);
    panel->RefreshRows();
    EXPECT_FALSE(panel->Row(1).buttons[3].visible);
    EXPECT_TRUE(panel->Row(2).buttons[3].visible);
    EXPECT_FALSE(panel->Row(2).buttons[4].visible);
    // Mask 0b101: a check mark beside "2" only.
    EXPECT_FALSE(panel->Output(2).entries[0].shown);
    EXPECT_TRUE(panel->Output(2).entries[1].shown);
    EXPECT_FALSE(panel->Output(2).entries[2].shown);
}

TEST_F(PanelTest, LogoStatesShowOnlyOnTheirPage)
{
    Build(std::vector<std::uint16_t>(20, kBackground));
    const _LOGO_INFO logo = Logo(18, 2);
    // Output 18 is row 2 of page 2. While page 1 is shown, applying its state checks nothing.
    panel->ApplyLogoState(logo);
    EXPECT_FALSE(Checked(2, 2)); // output 18 is on page 2
    panel->OnPageButton(2);
    panel->ApplyLogoState(logo);
    EXPECT_TRUE(Checked(2, 2));
    // The colour packs red, green and blue into 0x102030.
    EXPECT_EQ(panel->Output(18).colour, 0x102030u);
}

TEST_F(PanelTest, SelectionClicksSendOrMark)
{
    Build({kBackground, kLogo});
    Logo(0, 0);
    // On a background output a choice loads at once: picture slot 2 is sent, the choice is
    // recorded, and the other buttons uncheck.
    panel->OnRowButton(0, 2, true);
    ASSERT_EQ(Sent(CMD_LOAD_BACKGROUND).size(), 1u);
    EXPECT_EQ(Sent(CMD_LOAD_BACKGROUND)[0], LoadBackgroundPictureParams(outputs.at(0)->port->id, 2));
    EXPECT_EQ(outputs.at(0)->logo->choice, 2);
    EXPECT_TRUE(Checked(0, 2));
    EXPECT_FALSE(Checked(0, 0));

    // A logo output: "2" marks entry 1 alone; clicking it again unchecks it and keeps the mark.
    panel->OnRowButton(1, 1, true);
    EXPECT_TRUE(panel->Output(1).entries[1].selected);
    panel->OnRowButton(1, 1, false);
    EXPECT_FALSE(Checked(1, 1));
    EXPECT_TRUE(panel->Output(1).entries[1].selected);
    EXPECT_EQ(Sent(CMD_LOGO_SLOTS).size(), 0u);
}

TEST_F(PanelTest, ColourChoices)
{
    Build({kBackground, kLogo});
    Logo(0, 0);
    Logo(1, 0);
    // A cancelled picker on a background output still records choice 3. The button stays unchecked
    // because colour was not the current choice, and nothing is sent.
    colourAnswer.reset(); // cancelled, colour not current: "BKG" unchecked, the choice 3 all the same
    panel->OnSwatch(0);
    EXPECT_FALSE(Checked(0, 3));
    EXPECT_EQ(outputs.at(0)->logo->choice, 3);
    EXPECT_TRUE(sent.empty());

    colourAnswer = 0xAABBCC;
    panel->OnSwatch(0);
    ASSERT_EQ(Sent(CMD_LOAD_BACKGROUND).size(), 1u);
    // 0xAABBCC splits into bytes 0xAA, 0xBB, 0xCC.
    EXPECT_EQ(Sent(CMD_LOAD_BACKGROUND)[0], LoadBackgroundColourParams(outputs.at(0)->port->id, 0xAA, 0xBB, 0xCC));
    EXPECT_TRUE(Checked(0, 3));

    panel->OnSwatch(1);
    // A logo output's colour goes out as the two logo-colour frames under CMD_LOGO_SLOTS, checking
    // button 4 and recording choice 4.
    EXPECT_EQ(Sent(CMD_LOGO_SLOTS), LogoColourParams(outputs.at(1)->port->id, 0xAA, 0xBB, 0xCC));
    EXPECT_TRUE(Checked(1, 4));
    EXPECT_EQ(outputs.at(1)->logo->choice, 4);
}

// "Load Background" sends one variant, never both: the logo entries marked
// (in batches of ten) when the logo state shown last was a logo output's,
// else 0x0109 [0xFF] for every background. A click that sends nothing says why.
TEST_F(PanelTest, LoadBackgroundSendsOneVariantByTheKindShownLast)
{
    const QString noLogoChoice = QStringLiteral(
        "Nothing was sent. A click loads one kind: the logo choices now, as a logo output's state was shown last, and "
        "no logo output has a choice marked. Mark one with its 1 to 5, then click \"Load Background\".");
    struct Case {
        const char *name;
        int logoOutputs;
        bool backgroundStateShown; // the background output's logo state is shown last
        int marked;                // logo outputs with entry 1 marked
        std::size_t logoCommands;
        int loads;
        std::size_t busyShown;
        bool toldNothingSent;
    } cases[] = {
        {"logo state shown last: eleven marks in two batches", 11, false, 11, 2, 0, 1, false},
        {"background state shown last: the backgrounds load", 11, true, 11, 0, 1, 0, false},
        {"logo outputs, nothing marked: nothing sent, never busy, told", 1, false, 0, 0, 0, 0, true},
        {"no logo state at all: the backgrounds load", 0, false, 0, 0, 1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outputs.FreeOutputTable();
        sent.clear();
        busy.clear();
        messages.clear();
        loads = 0;
        // Every case ends with one background output, after the logo outputs.
        std::vector<std::uint16_t> types(std::size_t(c.logoOutputs), kLogo);
        types.push_back(kBackground);
        Build(types);
        for (int i = 0; i < c.logoOutputs; ++i)
            Logo(i, 0);
        // Writing the background output's logo info after the logo outputs' makes it the state
        // shown last once RefreshRows runs.
        if (c.backgroundStateShown)
            Logo(c.logoOutputs, 1);
        panel->RefreshRows(); // as opening the panel does
        for (int i = 0; i < c.marked; ++i)
            panel->OnRowButton(i, 1, true);
        panel->OnLoadBackground();
        const auto logos = Sent(CMD_LOGO_SLOTS);
        EXPECT_EQ(logos.size(), c.logoCommands);
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(busy.size(), c.busyShown);
        EXPECT_EQ(messages, c.toldNothingSent ? std::vector<QString>{noLogoChoice} : std::vector<QString>{});
        // In the two-batch case the second batch holds one triple in bytes 1 to 3, so byte 4 is
        // filler. Output 3 is saved as choice 1 and its mark clears once sent.
        if (c.logoCommands == 2) {
            EXPECT_EQ(logos[0][0], 1);
            EXPECT_EQ(logos[1][4], 0x55); // one triple, then the filler
            EXPECT_EQ(outputs.at(3)->logo->choice, 1);
            EXPECT_FALSE(panel->Output(3).entries[1].selected);
        } else if (c.marked > 0) {
            // When the backgrounds load instead, the logo marks remain.
            EXPECT_TRUE(panel->Output(3).entries[1].selected); // kept for a later load
        }
    }
}

// One kind a click, by the kind whose state was shown last: the logo slots
// marked, or the background pictures picked; the other kind's marks wait.
TEST_F(PanelTest, SetBackgroundSavesLogoSlotsOrUploadsAndRefusesUploadsWithoutTcp)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.bmp");
    ASSERT_TRUE(test::WriteFile(file, test::MakeBmp({8, 8, 24})));
    Build({kLogo, kBackground});
    panel->SetMode(BackgroundPanelModel::Mode::Setting);
    panel->RefreshRows();
    // A logo output's state applied last makes the logo kind the one a click stores.
    panel->ApplyLogoState(Logo(0, 0, 0b111));
    ASSERT_TRUE(panel->LogoOutputs());
    panel->OnRowButton(0, 2, true);
    fileAnswer = file;
    // In Setting mode button 1 on a background row opens the file picker. The file marks entry 1,
    // and the button itself does not stay checked.
    panel->OnRowButton(1, 1, true);
    EXPECT_TRUE(panel->Output(1).entries[1].selected);
    EXPECT_FALSE(Checked(1, 1)); // the picker's button springs back

    // The logo output shown last: its slot is saved, the picture is not touched.
    serial = true;
    panel->OnSetBackground();
    ASSERT_EQ(Sent(CMD_LOGO_SLOTS).size(), 1u);
    EXPECT_EQ(Sent(CMD_LOGO_SLOTS)[0][0], 0);
    // 0b111 with slot 2 saved becomes 0b011.
    EXPECT_EQ(outputs.at(0)->logo->slotMask, 0b011); // saving into slot 2 clears its bit
    EXPECT_EQ(busy.size(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(panel->Output(1).entries[1].selected);

    // The background output shown last: no logo command; the serial link refuses the upload.
    panel->OnRowButton(0, 1, true);
    ASSERT_TRUE(panel->Output(0).entries[1].selected);
    panel->ApplyLogoState(Logo(1, 0));
    ASSERT_FALSE(panel->LogoOutputs());
    panel->OnSetBackground();
    EXPECT_EQ(Sent(CMD_LOGO_SLOTS).size(), 1u);
    EXPECT_TRUE(panel->Output(0).entries[1].selected); // the logo mark waits for its kind
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("Com Connection,Can't Set BackGround "));
    EXPECT_TRUE(panel->Output(1).entries[1].selected); // kept for the next try

    // The picture link closed: the operator is asked to open it. No: nothing.
    serial = false;
    tcp = false;
    // With the picture link closed and the answer no, nothing opens and no upload starts.
    panel->OnSetBackground();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("TCP")));
    EXPECT_EQ(openings, 0);
    EXPECT_FALSE(panel->Upload().Running());
    // No command with this id was sent.
    EXPECT_EQ(Sent(0x0135).size(), 0u);

    // Yes, and the processor does not take the link (the opener tells): nothing more.
    answerYes = true;
    // The opener reports failure and `tcp` stays false, so the upload does not start and the
    // picture mark stays.
    panel->OnSetBackground();
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(panel->Upload().Running());
    EXPECT_TRUE(panel->Output(1).entries[1].selected);
    EXPECT_EQ(messages.size(), 1u);

    // Yes, and the link opens: the upload follows.
    opens = true;
    // After a successful opening the upload starts and the picture mark clears. No logo command is
    // added.
    panel->OnSetBackground();
    EXPECT_EQ(openings, 2);
    EXPECT_TRUE(panel->Upload().Running());
    EXPECT_FALSE(panel->Output(1).entries[1].selected);
    EXPECT_EQ(Sent(CMD_LOGO_SLOTS).size(), 1u);
}

// A click whose kind (that of the output shown last) has nothing marked
// sends nothing and says why; the other kind's marks stay.
TEST_F(PanelTest, SetBackgroundWithNothingOfItsKindMarkedSaysWhy)
{
    const QString noneMarked = QStringLiteral(
        "Nothing was sent: no slot is marked. Choose a picture with a background output's 1, 2 or 3, or mark a logo "
        "output's slots, then click \"Set Background\".");
    const QString noLogoSlot = QStringLiteral(
        "Nothing was sent. A click stores one kind: the logo slots now, as a logo output's state was shown last, and "
        "no logo slot is marked. The background pictures you chose stay marked.");
    const QString noPicture = QStringLiteral(
        "Nothing was sent. A click stores one kind: the background pictures now, as a background output's state was "
        "shown last, and no picture is chosen. The logo slots you marked stay marked.");
    struct Case {
        const char *name;
        bool logoShown, logoMarked, pictureChosen;
        const QString &told;
    } cases[] = {
        {"logo shown, nothing marked", true, false, false, noneMarked},
        {"logo shown, a picture chosen", true, false, true, noLogoSlot},
        {"background shown, nothing marked", false, false, false, noneMarked},
        {"background shown, a logo slot marked", false, true, false, noPicture},
    };
    QTemporaryDir dir;
    // One valid picture file serves every case.
    fileAnswer = dir.filePath("p.bmp");
    ASSERT_TRUE(test::WriteFile(*fileAnswer, test::MakeBmp({8, 8, 24})));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outputs.FreeOutputTable();
        sent.clear();
        messages.clear();
        Build({kBackground, kLogo});
        panel->SetMode(BackgroundPanelModel::Mode::Setting);
        panel->RefreshRows();
        // Whichever output's state is applied here decides the kind a click stores: output 1 is
        // the logo output, output 0 the background.
        panel->ApplyLogoState(Logo(c.logoShown ? 1 : 0, 0));
        ASSERT_EQ(panel->LogoOutputs(), c.logoShown);
        if (c.logoMarked)
            panel->OnRowButton(1, 1, true);
        if (c.pictureChosen)
            panel->OnRowButton(0, 2, true);
        // Commands sent while marking are dropped, so only OnSetBackground's output is checked.
        sent.clear();

        panel->OnSetBackground();
        EXPECT_TRUE(sent.empty());
        // `busy` is never cleared between cases, so it must stay empty across all four.
        EXPECT_TRUE(busy.empty());
        EXPECT_FALSE(panel->Upload().Running());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.told);
        // Marks of either kind survive the refused click.
        EXPECT_EQ(panel->Output(1).entries[1].selected, c.logoMarked);
        EXPECT_EQ(panel->Output(0).entries[2].selected, c.pictureChosen);
    }
}

TEST_F(PanelTest, APickedFileThatIsNoPictureIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.bmp");
    QByteArray eight = test::MakeBmp({8, 8, 24});
    // Bytes 28 and 29 of a BMP header hold the bits per pixel. Writing 8 there makes an 8-bit
    // picture, which is refused with one message.
    test::PutLe(eight, 28, 8, 2);
    ASSERT_TRUE(test::WriteFile(file, eight));
    Build({kBackground});
    panel->SetMode(BackgroundPanelModel::Mode::Setting);
    panel->RefreshRows();
    fileAnswer = file;
    panel->OnRowButton(0, 0, true);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(panel->Output(0).entries[0].selected);
}

TEST_F(PanelTest, AGigabytePictureGetsNoPreview)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("big.bmp");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::MakeBmp({8, 8, 24}));
        // The file keeps a valid 8 × 8 header but grows to 1 GiB.
        ASSERT_TRUE(f.resize(qint64(1) << 30)); // sparse
    }
    Build({kBackground});
    // The preview is refused, and the entry keeps no picture.
    EXPECT_FALSE(panel->LoadSlotPreview(file, 0, 0));
    EXPECT_TRUE(panel->Output(0).entries[0].picture.isNull());
}

TEST_F(PanelTest, ThumbnailPartsAssembleOrAreDropped)
{
    Build({kSingle, kBackground});
    Logo(0, 0);
    Logo(1, 0);
    // Builds part n of `count` for the given output index and slot, filled with kPartBytes of
    // 0xFF.
    auto part = [](int index, int slot, int n, int count) {
        SlotDataPart p;
        p.portIndex = std::uint8_t(index);
        p.card = 1;
        p.slot = std::uint8_t(slot);
        p.part = std::uint8_t(n);
        p.count = std::uint8_t(count);
        p.data = QByteArray(SlotDataPart::kPartBytes, char(0xFF));
        return p;
    };
    // Out of range: slot 5, part beyond its count, count 9.
    EXPECT_FALSE(panel->OnThumbnailPart(part(1, 5, 7, 8)));
    EXPECT_FALSE(panel->OnThumbnailPart(part(1, 0, 3, 3)));
    EXPECT_FALSE(panel->OnThumbnailPart(part(1, 0, 8, 9)));
    EXPECT_TRUE(outputs.at(1)->logo->thumbnails[0].isEmpty());
    // Only the eighth part of eight completes the thumbnail and returns true.
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(panel->OnThumbnailPart(part(1, 2, n, 8)), n == 7);
    EXPECT_FALSE(panel->Output(1).entries[2].picture.isNull());
    // A single-slot output shows any slot's thumbnail beside "1".
    for (int n = 0; n < 8; ++n)
        panel->OnThumbnailPart(part(0, 2, n, 8));
    EXPECT_FALSE(panel->Output(0).entries[0].picture.isNull());
    EXPECT_TRUE(panel->Output(0).entries[2].picture.isNull());
    // "ReadLogo" drops the old pictures at once and paces its requests by the timer.
    panel->OnReadLogo();
    EXPECT_TRUE(panel->Output(1).entries[2].picture.isNull());
    EXPECT_EQ(Sent(CMD_READ_DATA).size(), 1u);
    // ReadLogo sends one request at once and arms the 50 ms timer for the rest.
    EXPECT_EQ(armed[BackgroundPanelModel::kTimerReadLogo], 50);
    // The entry is erased before each firing, so a re-arm shows as a new entry, and the loop ends
    // when the queue stops re-arming.
    while (armed.count(BackgroundPanelModel::kTimerReadLogo)) {
        armed.erase(BackgroundPanelModel::kTimerReadLogo);
        panel->OnTimer(BackgroundPanelModel::kTimerReadLogo);
    }
    EXPECT_EQ(Sent(CMD_READ_DATA).size(), 4u); // one for the single slot, three for the other
}

TEST_F(PanelTest, SettingModeCheckMarksFlipOnlyTheirPage)
{
    Build(std::vector<std::uint16_t>(20, kLogo));
    for (int i = 0; i < 20; ++i)
        Logo(i, 0, 0);
    panel->SetMode(BackgroundPanelModel::Mode::Setting);
    panel->OnPageButton(2);
    // Row 1 of page 2 is output 17. Row 1 of page 1, output 1, is left unmarked.
    panel->OnCheckMark(1, 0); // output 17
    EXPECT_TRUE(panel->Output(17).entries[0].selected);
    EXPECT_FALSE(panel->Output(1).entries[0].selected);
}

} // namespace
} // namespace slate
