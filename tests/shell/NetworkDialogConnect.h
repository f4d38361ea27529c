#pragma once

// Connection > Network as an operator connects: the local address offered,
// the processor's typed, Connect clicked.
#include "shell/CNetWorkDlg.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/menu/MainMenu.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <QLineEdit>
#include <QTest>

#include <vector>

namespace slate::testing_support {

// The dialog once Connect was clicked in it; null when that could not be done.
inline CNetWorkDlg *ConnectByTheNetworkDialog(COrrin_SlateDlg &window, const QString &local,
                                              const QString &processor)
{
    if (!test::ClickMenuItem(window.Menu().Bar(), window.Menu().Item(MainMenu::kNetwork)))
        return nullptr;
    CNetWorkDlg *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = window.NetworkDlg()) && dialog->isVisible(); }))
        return nullptr;
    dialog->SetAddressSource([local] { return std::vector<LocalAddress>{{local, 8}}; });
    dialog->RefreshLocalIps();
    qobject_cast<QLineEdit *>(dialog->control(CNetWorkDlg::kEditDestIp))->setText(processor);
    return test::ClickAsOperator(dialog->control(CNetWorkDlg::kButtonConnect)) ? dialog : nullptr;
}

} // namespace slate::testing_support
