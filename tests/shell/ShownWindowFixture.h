// The whole program's main window shown, with its panels reached and its
// menu used by clicks as an operator reaches them.
#pragma once

#include "ShellFixture.h"

#include "controls/CGdipButton.h"
#include "shell/menu/MainMenu.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

namespace slate::testing_support {

struct ShownWindowFixture : ShellFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        startWindow();
        ASSERT_TRUE(showWholeWindow());
    }
    COPInfoDlg &host() { return *window->WorkArea(); }
    bool SwitchByMenu(int item) { return test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(item)); }
    bool OpenPanel(PanelType type)
    {
        return test::ClickAsOperator(window->NavigationBar()->Button(type))
               && QTest::qWaitFor([&] { return host().Panel(type) && host().Panel(type)->isVisible(); });
    }
};

} // namespace slate::testing_support
