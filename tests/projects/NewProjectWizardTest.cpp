/*
 * Exercises NewProjectWizard without a window: the screen count typed on the second page drives
 * the list of row-by-column arrangements, names and locations are checked before any folder is
 * made, and Next() moves from page 1 to page 2 and then to the finish. The flow tests drive the
 * wizard by setting its public text fields and calling Next(), CheckScreenCount() and Choose() in
 * the order a dialog would. Next() returns a step whose message carries a refusal and whose
 * finished flag marks success. On success Result() describes the layout and the new project file.
 */
#include "projects/NewProjectWizard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

// Renders each arrangement as "rows x columns" in the wizard's own order, so a whole list can be
// compared in one expectation.
QStringList shapes(const NewProjectWizard &wizard)
{
    QStringList list;
    for (const ScreenGridLayout &l : wizard.Arrangements())
        list << QStringLiteral("%1x%2").arg(l.rows).arg(l.columns);
    return list;
}

// With a maximum of 72 the list holds every divisor pair of the count. For example, 13 is prime
// and gives only 1x13 and 13x1. A count above the maximum is cut to it and brings a message. Zero
// or text that is not a number shows "1". A maximum of 0 still allows 72, as the "80" case shows.
TEST(NewProjectWizardTest, ArrangementsFollowTheScreenNumber)
{
    struct Case {
        int max;
        QString typed;
        QString shown;
        QStringList arrangements;
        bool message;
    };
    const std::vector<Case> cases = {
        {72, "72", "72",
         {"1x72", "2x36", "3x24", "4x18", "6x12", "8x9", "9x8", "12x6", "18x4", "24x3", "36x2", "72x1"}, false},
        {72, "13", "13", {"1x13", "13x1"}, false},
        {72, "100", "72",
         {"1x72", "2x36", "3x24", "4x18", "6x12", "8x9", "9x8", "12x6", "18x4", "24x3", "36x2", "72x1"}, true},
        {72, "0", "1", {"1x1"}, false},
        {72, "abc", "1", {"1x1"}, false},
        {0, "80", "72",
         {"1x72", "2x36", "3x24", "4x18", "6x12", "8x9", "9x8", "12x6", "18x4", "24x3", "36x2", "72x1"}, true},
        {8, "8", "8", {"1x8", "2x4", "4x2", "8x1"}, false},
    };
    for (const Case &c : cases) {
        NewProjectWizard wizard(c.max);
        wizard.screenText = c.typed;
        if (c.typed == QString::number(wizard.MaxScreens()))
            wizard.screenText = QStringLiteral("1"), wizard.CheckScreenCount(), wizard.screenText = c.typed;
        const bool message = wizard.CheckScreenCount().has_value();
        EXPECT_EQ(wizard.screenText, c.shown) << c.typed.toStdString();
        EXPECT_EQ(shapes(wizard), c.arrangements) << c.typed.toStdString();
        // Every check leaves the first arrangement chosen.
        EXPECT_EQ(wizard.Chosen(), 0);
        // A message comes only when the typed count was cut down to the maximum.
        EXPECT_EQ(message, c.message) << c.typed.toStdString();
    }
}

// A case is accepted only when both the name and the location pass. Separators of either kind, "."
// and "..", control characters and an embedded NUL in the name are refused. In the location, a
// ".." step, a newline or an empty string is refused.
TEST(NewProjectWizardTest, NamesThatAreNotOneFolderAreRefused)
{
    struct Case {
        QString name;
        QString location;
        bool accepted;
    };
    const Case cases[] = {
        {"Hall", "/tmp/x/Project", true},
        {"", "/tmp/x/Project", true}, // an empty name is not refused
        {"a/b", "/tmp/x", false},
        {"a\\b", "/tmp/x", false},
        {"..", "/tmp/x", false},
        {".", "/tmp/x", false},
        {"a\tb", "/tmp/x", false},
        {QString("a") + QChar(0) + "b", "/tmp/x", false},
        {"Hall", "/tmp/../etc", false},
        {"Hall", "C:\\walls\\..\\x", false},
        {"Hall", "/tmp/x\ny", false},
        {"Hall", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NewProjectWizard::IsValidName(c.name) && NewProjectWizard::IsValidLocation(c.location), c.accepted)
            << c.name.toStdString() << " in " << c.location.toStdString();
    }
}

// Each flow test gets its own temporary directory. The project named Hall goes into a folder of
// its own under the location, so its file is Project/Hall/Hall.pro.
class WizardFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wizard.name = QStringLiteral("Hall");
        wizard.location = dir.filePath(QStringLiteral("Project"));
    }
    QString file() const { return dir.filePath(QStringLiteral("Project/Hall/Hall.pro")); }

    QTemporaryDir dir;
    // The maximum of 72 matches the first case of the arrangement test, so the list starts with
    // the 12 pairs of 72.
    NewProjectWizard wizard{72};
};

TEST_F(WizardFlowTest, FinishCreatesTheFolderAndAFileHoldingOnlyTheMark)
{
    wizard.lcd = true;
    // A valid name and location pass page 1 without a message and open page 2.
    ASSERT_FALSE(wizard.Next().message);
    ASSERT_EQ(wizard.Page(), 2);
    wizard.screenText = QStringLiteral("12");
    wizard.CheckScreenCount();
    // For 12 screens the list is 1x12, 2x6, 3x4, so index 2 picks 3 rows by 4 columns.
    wizard.Choose(2); // 3 x 4
    // Seam text 0 becomes leftSeam and seam text 3 becomes bottomSeam in the result.
    wizard.seamTexts[0] = QStringLiteral("5");
    wizard.seamTexts[3] = QStringLiteral("7");
    const auto step = wizard.Next();
    ASSERT_TRUE(step.finished);
    ASSERT_TRUE(wizard.Result());
    EXPECT_EQ(wizard.Result()->layoutMode, 2);
    EXPECT_EQ(wizard.Result()->layout.rows, 3);
    EXPECT_EQ(wizard.Result()->layout.columns, 4);
    EXPECT_EQ(wizard.Result()->layout.leftSeam, 5);
    EXPECT_EQ(wizard.Result()->layout.bottomSeam, 7);
    EXPECT_EQ(wizard.Result()->projectFile, file());
    QFile created(file());
    ASSERT_TRUE(created.open(QIODevice::ReadOnly));
    // The new file holds only the two-byte mark and no settings yet.
    EXPECT_EQ(created.readAll(), QByteArray("\xFF\xFE"));
}

TEST_F(WizardFlowTest, RefusalsKeepThePage)
{
    // Leaving the placeholder name unchanged counts as giving no name.
    wizard.name = QString::fromLatin1(NewProjectWizard::kNamePlaceholder);
    EXPECT_EQ(wizard.Next().message, QStringLiteral("Enter A Project Name"));
    EXPECT_EQ(wizard.Page(), 1);

    wizard.name = QStringLiteral("../Hall");
    EXPECT_TRUE(wizard.Next().message);
    EXPECT_EQ(wizard.Page(), 1);

    wizard.name = QStringLiteral("Hall");
    // A file already at the target path refuses the name on page 1, before page 2 is reached.
    QDir().mkpath(QFileInfo(file()).absolutePath());
    QFile existing(file());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    EXPECT_EQ(wizard.Next().message, QStringLiteral("The Project Existed"));
    EXPECT_EQ(wizard.Page(), 1);
}

TEST_F(WizardFlowTest, ANumberChangedWithoutRebuildingIsRefusedAndRebuilt)
{
    ASSERT_FALSE(wizard.Next().message);
    // The text changes without CheckScreenCount(), so the list still holds the pairs of 72.
    wizard.screenText = QStringLiteral("12"); // typed, list still for 72
    const auto step = wizard.Next();
    EXPECT_FALSE(step.finished);
    EXPECT_EQ(step.message, QStringLiteral("Select A Correct Screen Layout"));
    // The refused Next() has already rebuilt the list for 12, so the following Next() finishes
    // without another check.
    EXPECT_EQ(shapes(wizard), (QStringList{"1x12", "2x6", "3x4", "4x3", "6x2", "12x1"}));
    EXPECT_EQ(wizard.Page(), 2);
    EXPECT_TRUE(wizard.Next().finished);
}

TEST_F(WizardFlowTest, AFileThatAppearsBeforeTheFinishIsNeverWrittenOver)
{
    ASSERT_FALSE(wizard.Next().message);
    QDir().mkpath(QFileInfo(file()).absolutePath());
    QFile someone(file());
    ASSERT_TRUE(someone.open(QIODevice::WriteOnly));
    someone.write("theirs");
    someone.close();
    // The existence check runs again at the finish, so a file made after page 1 is still caught.
    // The refusal keeps page 2, gives no result and leaves the file's bytes untouched.
    const auto step = wizard.Next();
    EXPECT_FALSE(step.finished);
    EXPECT_EQ(step.message, QStringLiteral("The Project Existed"));
    EXPECT_FALSE(wizard.Result());
    EXPECT_EQ(wizard.Page(), 2);
    ASSERT_TRUE(someone.open(QIODevice::ReadOnly));
    EXPECT_EQ(someone.readAll(), QByteArray("theirs"));
}

} // namespace
} // namespace slate
