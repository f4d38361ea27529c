// The limits the screen panel keeps: blending zones inside the output with
// at least 256 pixels, the output window inside the output, and where the
// blending preview places its rectangles.
#include "workarea/BlendPreview.h"
#include "workarea/BlendZoneEdit.h"
#include "workarea/OutputWindowClamp.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

TEST(BlendZoneEdit, StartAndWidthStayInsideTheOutput)
{
    // typed is the value entered into field; output is the output width it must stay inside.
    struct Case {
        const char *what;
        int start, width; // the zone before
        BlendZoneField field;
        int typed, output;
        int wantStart, wantWidth;
    };
    // With width 256 on a 1920 output the last start that fits is 1920-256=1664. A negative typed
    // start is expected at that edge, not at 0. A typed width is first capped by the room after
    // the start and raised to at least 256; the start then gives way. For start 1800, typed width
    // 500 is capped to 120, raised to 256, and moves the start to 1664.
    const Case cases[] = {
        {"start fits", 0, 256, BlendZoneField::Start, 1000, 1920, 1000, 256},
        {"start past the edge", 0, 256, BlendZoneField::Start, 1800, 1920, 1664, 256},
        {"start exactly at the edge", 0, 256, BlendZoneField::Start, 1664, 1920, 1664, 256},
        {"negative start", 0, 256, BlendZoneField::Start, -5, 1920, 1664, 256},
        {"start with a zone wider than the output", 0, 2000, BlendZoneField::Start, 100, 1920, 0, 2000},
        {"narrow width", 0, 256, BlendZoneField::Width, 100, 1920, 0, 256},
        {"width past the edge", 0, 256, BlendZoneField::Width, 2000, 1920, 0, 1920},
        {"width past the edge after a start", 1000, 256, BlendZoneField::Width, 1000, 1920, 1000, 920},
        {"start near the edge gives way", 1800, 256, BlendZoneField::Width, 500, 1920, 1664, 256},
        {"start at the edge gives way", 1920, 256, BlendZoneField::Width, 256, 1920, 1664, 256},
        {"output narrower than 256", 100, 256, BlendZoneField::Width, 300, 200, 0, 256},
        {"start in an output narrower than 256", 0, 256, BlendZoneField::Start, 50, 200, 0, 256},
    };
    for (const Case &c : cases) {
        EdgeBlendSetting zone = DefaultEdgeBlendSetting();
        zone.start = std::uint16_t(c.start);
        zone.width = std::uint16_t(c.width);
        const EdgeBlendSetting after = ApplyBlendZoneEdit(zone, c.field, c.typed, c.output);
        EXPECT_EQ(after.start, c.wantStart) << c.what;
        EXPECT_EQ(after.width, c.wantWidth) << c.what;
        // Whatever the case, the width never ends below the minimum, even when the output is
        // narrower than 256.
        EXPECT_GE(after.width, kMinBlendWidth) << c.what;
        // The edit touches only start and width.
        EXPECT_EQ(after.gammaCode, zone.gammaCode) << c.what;
    }
}

TEST(OutputWindowClamp, EditedFieldGivesWay)
{
    struct Case {
        OutputWindowValues window;
        OutputWindowField field;
        int want;
    };
    // Only the edited field's value is returned, clamped to what is left beside the others. For
    // left 1000 the width is capped at 1920-1000=920, and for height 100 the top at 1080-100=980.
    const Case cases[] = {
        {{1000, 0, 1200, 1080}, OutputWindowField::Width, 920},
        {{1000, 0, -5, 1080}, OutputWindowField::Width, 0},
        {{1000, 0, 920, 1080}, OutputWindowField::Width, 920},
        {{1800, 0, 1920, 1080}, OutputWindowField::Left, 0},
        {{500, 0, 1000, 1080}, OutputWindowField::Left, 500},
        {{-5, 0, 100, 1080}, OutputWindowField::Left, 0},
        {{0, 100, 1920, 1080}, OutputWindowField::Height, 980},
        {{0, 100, 1920, 1080}, OutputWindowField::Top, 0},
        {{0, 3000, 1920, 100}, OutputWindowField::Top, 980},
        // Nothing fits: never a negative value.
        {{3000, 0, 100, 1080}, OutputWindowField::Width, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClampOutputWindowField(c.window, c.field, 1920, 1080), c.want)
            << c.window.left << "," << c.window.top << " " << c.window.width << "x" << c.window.height;
}

TEST(BlendPreview, EqualSizesDrawTheRasterOnTheMosaic)
{
    // At scale 15 the 1920x1080 mosaic spans 128x72 from (550,45). Equal sizes make the raster the
    // same rectangle, and the 256 blend width becomes a 17 pixel band.
    const BlendPreview h = ComputeBlendPreview({1920, 1080, 1920, 1080, 0, 0, 256});
    EXPECT_EQ(h.scale, 15);
    EXPECT_EQ(h.mosaic, (PreviewRect{550, 45, 678, 117}));
    EXPECT_EQ(h.raster, h.mosaic);
    EXPECT_EQ(h.band, (PreviewRect{550, 45, 567, 117}));

    // With these values the band spans the mosaic's full width and begins at 45+824/15, which
    // truncates to 99, and is 17 pixels tall.
    const BlendPreview v = ComputeBlendPreview({1920, 1080, 1920, 1080, 3, 824, 256});
    EXPECT_EQ(v.band, (PreviewRect{550, 99, 678, 116}));
}

TEST(BlendPreview, LargerOutputFallsBackToSmallerScales)
{
    // A 4K output under a 1080p mosaic does not fit at 15 or 20.
    const BlendPreview p = ComputeBlendPreview({1920, 1080, 3840, 2160, 0, 0, 256});
    // At scale 25 the mosaic is 1920/25 and 1080/25 truncated, 76x43. The 3840x2160 raster is
    // 153x86, reaching past the mosaic on every side.
    EXPECT_EQ(p.scale, 25);
    EXPECT_EQ(p.mosaic, (PreviewRect{550, 45, 626, 88}));
    EXPECT_EQ(p.raster, (PreviewRect{511, 23, 664, 109}));
}

} // namespace
