#pragma once

// The canvas's context menu as an operator opens it: a right click where an
// item lies, and a click on one of the menu's items.
#include "shell/COrrin_SlateDlg.h"
#include "workarea/CCell.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CanvasLayerList.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <functional>
#include <optional>

namespace slate::testing_support {

// A point of the canvas, in its own coordinates, where `wanted` holds for the
// cell there (nullptr: none).
inline std::optional<QPoint> CanvasPointWhere(COrrin_SlateDlg &window, const std::function<bool(const CCell *)> &wanted)
{
    CPaintDlg &dlg = *window.WorkArea()->PaintDlg();
    const QRect shown = dlg.canvas().visibleRegion().boundingRect();
    for (int y = shown.top() + 10; y < shown.bottom() - 10; y += 8)
        for (int x = shown.left() + 10; x < shown.right() - 10; x += 8)
            if (wanted(dlg.canvas().model().FindCellAt(QPoint(x, y))))
                return QPoint(x, y);
    return std::nullopt;
}

// A layer chosen on the canvas by the operator's click, which gives the
// canvas the keys: its id, or -1 when none is shown.
inline int ClickALayer(COrrin_SlateDlg &window)
{
    const std::optional<QPoint> at =
        CanvasPointWhere(window, [](const CCell *cell) { return cell && cell->isLayer(); });
    if (!at)
        return -1;
    QWidget &canvas = window.WorkArea()->PaintDlg()->canvas();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, canvas.mapTo(&window, *at));
    return window.WorkArea()->PaintDlg()->LayerList()->SelectedLayer();
}

// A right click on the canvas at `at` (its own coordinates) and a click on
// the item `command` of the menu it opens; false when the menu did not open
// or has no such item enabled.
inline bool ChooseFromCanvasMenu(COrrin_SlateDlg &window, QPoint at, int command)
{
    QWidget &canvas = window.WorkArea()->PaintDlg()->canvas();
    QWidget *top = canvas.window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, canvas.mapTo(top, at));
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
                         5000)
        || !QTest::qWaitForWindowExposed(menu))
        return false;
    for (QAction *action : menu->actions())
        if (action->data().toInt() == command && action->isEnabled()) {
            const QPoint item = menu->actionGeometry(action).center();
            QTest::mouseMove(menu, item);
            QTest::mouseClick(menu, Qt::LeftButton, {}, item);
            return true;
        }
    menu->close();
    return false;
}

// The same where `wanted` holds; false when no such place is shown.
inline bool RunCanvasCommand(COrrin_SlateDlg &window, const std::function<bool(const CCell *)> &wanted, int command)
{
    const std::optional<QPoint> at = CanvasPointWhere(window, wanted);
    return at && ChooseFromCanvasMenu(window, *at, command);
}

} // namespace slate::testing_support
