// What counts as a layout in a project's text, for the close's question
// before an empty layout goes over a project that holds one.
#include "projects/LayoutInProject.h"

#include <gtest/gtest.h>

using namespace slate;

TEST(LayoutInProject, APortAScreenOrAnOpenLayerIsALayout)
{
    struct Case {
        const char *what;
        const char *text;
        bool holds;
    };
    const Case cases[] = {
        {"nothing", "", false},
        {"the screen type and the groups", "[ScreenType]\r\nType=1\r\n[Group-0]\r\nGROUPSTRING=\r\n", false},
        {"closed layers", "[LAYER-0]\r\nLAYERONOFF=0\r\n[LAYER-1]\r\nLAYERONOFF=0\r\n", false},
        {"an open layer", "[LAYER-0]\r\nLAYERONOFF=0\r\n[LAYER-7]\r\nLAYERSRC=1\r\nLAYERONOFF=1\r\n", true},
        {"an open layer's key outside a layer", "[Group-0]\r\nLAYERONOFF=1\r\n", false},
        {"an input port", "[INPUTNUMBER]\r\nNUMBER=1\r\n[INPUTPORT-0]\r\nINPUTPORT=6144\r\n", true},
        {"an output port", "[OUTPUTPORT-0]\r\nOUTPUTPORT=512\r\n", true},
        {"a screen", "[SCREEN-1]\r\nSCREENID=1\r\n", true},
        {"names in another case", "[screen-1]\r\nSCREENID=1\r\n", true},
        {"a last line without its end", "[LAYER-3]\nLAYERONOFF=1", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProjectTextHoldsLayout(QString::fromLatin1(c.text)), c.holds) << c.what;
}
