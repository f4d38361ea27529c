// Where a press on a caption-less panel lands: corners before edges before
// the caption strip.
#include "workarea/CaptionlessPanelFrame.h"

#include <gtest/gtest.h>

using namespace slate;

TEST(CaptionlessPanelFrame, HitTestOrder)
{
    const EdgeRect window{100, 100, 900, 500};
    const EdgeRect caption{102, 102, 898, 128}; // the client area's top 26 rows
    struct Case {
        QPoint p;
        PanelFrameHit hit;
    };
    const Case cases[] = {
        {{102, 110}, PanelFrameHit::TopLeft}, // the corner wins over the left edge
        {{120, 120}, PanelFrameHit::TopLeft},
        {{885, 105}, PanelFrameHit::TopRight},
        {{105, 485}, PanelFrameHit::BottomLeft},
        {{899, 499}, PanelFrameHit::BottomRight},
        {{102, 300}, PanelFrameHit::Left},
        {{898, 300}, PanelFrameHit::Right},
        {{500, 102}, PanelFrameHit::Top}, // inside the caption strip, but within 3 of the top
        {{500, 498}, PanelFrameHit::Bottom},
        {{500, 115}, PanelFrameHit::Caption},
        {{110, 300}, PanelFrameHit::Default}, // 10 inside the left edge: no border
        {{500, 300}, PanelFrameHit::Default},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CaptionlessNcHitTest(window, caption, c.p), c.hit) << c.p.x() << "," << c.p.y();
}
