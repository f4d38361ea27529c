#pragma once

#include <QObject>

#include <functional>

namespace slate {

class COPInfoDlg;

// Where the sources panel's matrix input buttons meet the external matrix
// routing, which is built later: the routing sets the route and the number
// of usable buttons; the sources panel asks the route when a button is
// clicked and shows as many buttons as the routing counts. One per work area.
class MatrixInputLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxButtons = 144;
    // Switches matrix input `matrixInput` (0-based) for the selection of
    // `mode` (0 the selected layer, 5 the selected multi-preview window);
    // false when refused, and the button is unchecked again.
    using Route = std::function<bool(int matrixInput, int mode)>;

    explicit MatrixInputLink(QObject *parent = nullptr) : QObject(parent) {}

    void SetRoute(Route route) { m_route = std::move(route); }
    // False without a route: no routing is there to take the switch.
    bool SetMatrixInput(int matrixInput, int mode) const;

    // 0..144.
    void SetButtonCount(int count);
    int ButtonCount() const { return m_buttonCount; }

signals:
    void buttonCountChanged(int count);

private:
    Route m_route;
    int m_buttonCount = kMaxButtons;
};

// The link of a work area, made on first use and owned by the work area.
MatrixInputLink &MatrixInputLinkOf(COPInfoDlg &host);

} // namespace slate
