#include "shell/StartupWarmUp.h"

#include "controls/ApplicationFont.h"

#include "controls/SkinFonts.h"
#include "shell/CConnectionDlg.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace slate;

// The window asks for the panel's font and picture while the warm-up thread
// makes them: it gets them whole, as without a warm-up.
TEST(StartupWarmUp, TheWindowGetsTheFontAndPictureItWouldMakeItself)
{
    QFont font;
    QImage picture;
    {
        const StartupWarmUp warmUp;
        font = CConnectionDlg::ButtonFont();
        picture = CConnectionDlg::Picture();
    }
    EXPECT_EQ(font, SkinFont(18, QFont::Bold, kArialFamily));
    EXPECT_LE(QFontMetrics(font).height(), 18);
    EXPECT_EQ(picture.size(), QSize(800, 300));
    EXPECT_TRUE(picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied);
}

// The face the thread resolves for the application font is the one the
// window thread would resolve itself, with or without fontconfig's load
// started before it (as the program starts it, before the application object).
TEST(StartupWarmUp, ResolvesTheApplicationFontsFaceAsTheWindowThreadWould)
{
    for (const bool loadFirst : {false, true}) {
        SCOPED_TRACE(loadFirst ? "after fontconfig's load" : "on its own");
        const StartupWarmUp warmUp(loadFirst ? LoadFontConfiguration() : std::shared_future<void>{});
        EXPECT_EQ(warmUp.ApplicationFace(), ResolvedFontFace(QGuiApplication::font()));
        EXPECT_FALSE(warmUp.ApplicationFace().isEmpty());
    }
}

// A face thread started earlier (while the application object was made) is
// kept only while the application font is the one it resolves: one started
// for another font leaves the face of the font the window has.
TEST(StartupWarmUp, TakesAFaceStartedEarlierOnlyForTheSameFont)
{
    const QFont usual = QGuiApplication::font();
    QFont other = usual;
    other.setFamilies({QStringLiteral("Monospace")});
    for (const bool sameFont : {true, false}) {
        SCOPED_TRACE(sameFont ? "the same font" : "the font changed since");
        if (!sameFont)
            QGuiApplication::setFont(other);
        auto ahead = std::make_unique<ApplicationFaceAhead>(LoadFontConfiguration());
        QGuiApplication::setFont(usual);
        const StartupWarmUp warmUp({}, std::move(ahead));
        EXPECT_EQ(warmUp.ApplicationFace(), ResolvedFontFace(QGuiApplication::font()));
    }
}
