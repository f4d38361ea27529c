/*
 * Tests for the text helpers: folder and title of a path, splitting at a character, text between
 * brackets, key names, IPv4 text and hex text. Each table of cases pins the results for inputs
 * with missing, repeated or empty parts.
 */
#include "device/files/PathText.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

// The folder is the text up to and including the last separator, for backslashes and slashes
// alike. The title cases pin what comes back when a dot sits in a folder name or the file name has
// no dot, where the whole path is returned.
TEST(PathText, FolderAndTitleOfPaths)
{
    struct Case {
        QString path, folder, title;
    } cases[] = {
        {"C:\\a\\b.pro", "C:\\a\\", "b"},
        {"C:\\x.y\\b.pro", "C:\\x.y\\", ""},
        {"b.pro", "", "b."},
        {"C:\\a\\readme", "C:\\a\\", "C:\\a\\readme"},
        {"plain", "", "plain"},
        {"/home/op/Project/2026-03-05.pro", "/home/op/Project/", "2026-03-05"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(GetFileTitleOfPath(c.path), c.title) << c.path.toStdString();
    }
}

// The list is cleared first, so "stale" never survives. One trailing empty piece is dropped:
// "1,2,,3," gives four pieces and "," gives one empty piece, while "" gives none.
TEST(PathText, SplitString)
{
    struct Case {
        QString text;
        QStringList pieces;
    } cases[] = {
        {"1,2,,3,", {"1", "2", "", "3"}},
        {",a", {"", "a"}},
        {"", {}},
        {"one", {"one"}},
        {",", {""}},
    };
    for (const auto &c : cases) {
        QStringList out{"stale"};
        SplitString(c.text, ',', out);
        EXPECT_EQ(out, c.pieces) << c.text.toStdString();
    }
}

// SplitAtChar splits at the first separator only, and text without one clears both halves.
// ExtractBracketText returns the position of the closing bracket, 8 in "[Screen1]"; without an
// opening bracket the text is empty, and without a closing one the result is -1.
TEST(PathText, SplitAtCharAndBrackets)
{
    QString left = "x", right = "y";
    SplitAtChar("key=value=2", '=', left, right);
    EXPECT_EQ(left, "key");
    EXPECT_EQ(right, "value=2");
    SplitAtChar("key=", '=', left, right);
    EXPECT_EQ(right, "");
    SplitAtChar("novalue", '=', left, right);
    EXPECT_TRUE(left.isEmpty() && right.isEmpty());

    QString out = "stale";
    EXPECT_EQ(ExtractBracketText("[Screen1]", out), 8);
    EXPECT_EQ(out, "Screen1");
    EXPECT_EQ(ExtractBracketText("Screen1]", out), 7);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(ExtractBracketText("[open", out), -1);
    EXPECT_EQ(FormatKeyIndex("Layer", 12), "Layer12");
    EXPECT_EQ(IntToText(-3), "-3");
}

// Both functions follow one rule: four decimal fields of at most three digits, each 0 to 255, with
// leading zeros dropped. Blanks, signs, hex prefixes, missing or extra fields and non-ASCII digits
// are refused.
TEST(PathText, AddressesAreNormalisedOrRefusedByOneRule)
{
    struct Case {
        const char *text;
        const char *normal; // nullptr: refused
    } cases[] = {
        {"192.168.0.10", "192.168.0.10"}, {"0.0.0.0", "0.0.0.0"}, {"255.255.255.255", "255.255.255.255"},
        {"127.000.000.002", "127.0.0.2"}, {"010.001.002.099", "10.1.2.99"}, // decimal, never octal
        {"a.b.c.d", nullptr},   {"1.2.3", nullptr},    {"1234.1.1.1", nullptr}, {"256.1.1.1", nullptr},
        {"1.2.3.4.5", nullptr}, {"1..3.4", nullptr},   {"", nullptr},           {"1.2.3.-4", nullptr},
        {" 1.2.3.4", nullptr},  {"0x7f.0.0.1", nullptr}, {"１.2.3.4", nullptr}, // full-width digit
    };
    for (const auto &c : cases) {
        const auto normal = NormaliseIpv4Text(QString::fromUtf8(c.text));
        EXPECT_EQ(normal.value_or("refused"), c.normal ? QString(c.normal) : QString("refused")) << c.text;
        EXPECT_EQ(IsValidIPText(QString::fromUtf8(c.text)), c.normal != nullptr) << c.text;
    }
}

// Either letter case is read, any character that is not a hex digit or empty text gives 0, and all
// 32 bits fit.
TEST(PathText, ParseHexText)
{
    EXPECT_EQ(ParseHexText("1F"), 31u);
    EXPECT_EQ(ParseHexText("1f"), 31u);
    EXPECT_EQ(ParseHexText("1G"), 0u);
    EXPECT_EQ(ParseHexText(""), 0u);
    EXPECT_EQ(ParseHexText("FFFFFFFF"), 0xFFFFFFFFu);
}

} // namespace
