/*
 * Supplies a fake layer list and a gtest fixture that builds a canvas dialog on top of it. Tests
 * drive the dialog through the fixture's helpers and then read what the fakes recorded. The fake
 * keeps layer records, sent frames, order moves and the selection. The fixture keeps command ids
 * and asked questions, and answers questions and cursor queries from fields a test may change at
 * any point.
 */
#pragma once

#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "workarea/CPaintDlg.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace slate::test {

// The layer list as the canvas dialog sees it: 432 records, the frames it
// would send, and the layer selected in it.
class FakeLayerList : public CanvasLayerList {
public:
    FakeLayerList()
    {
        // Each record's id equals its index, so Layer(id) and ApplyLayer's indexing by layer.id
        // name the same slot.
        for (int i = 0; i < kLayerCount; ++i)
            layers[std::size_t(i)].id = i;
    }
    const _LAYER_INFO *Layer(int id) const override
    {
        // Any id outside 0..kLayerCount-1, negative ones included, gives nullptr instead of an
        // array read.
        return id >= 0 && id < kLayerCount ? &layers[std::size_t(id)] : nullptr;
    }
    int FirstClosedLayer() const override
    {
        // Gives the lowest id whose record is not open, or -1 once every record is open.
        for (const auto &l : layers)
            if (!l.isOpen())
                return l.id;
        return -1;
    }
    void ApplyLayer(const _LAYER_INFO &layer) override { layers[std::size_t(layer.id)] = layer; }
    // Frames are only appended, so a test can check how many were sent and in what order.
    void SendLayerWindow(const _LAYER_INFO &layer) override { sent.push_back(layer); }
    int SelectedLayer() const override { return selected; }
    void SelectLayer(int id) override { selected = id; }
    void CloseAllLayers() override
    {
        // Clears the same onOff flag that OpenLayer sets to 1.
        for (auto &l : layers)
            l.onOff = 0;
    }
    // Only records the request: the layers array keeps its order.
    void MoveLayerOrder(int id, int toId) override { moves.push_back({id, toId}); }

    std::array<_LAYER_INFO, kLayerCount> layers{};
    std::vector<_LAYER_INFO> sent;
    std::vector<std::pair<int, int>> moves;
    int selected = -1;
};

// A canvas dialog on its own output and input tables, shown offscreen at zoom
// 5 in layer view, with four DVI outputs and the messages answered by a table.
class CanvasWindowTest : public ::testing::Test {
protected:
    CanvasWindowTest()
    {
        // Ports get ids 0x0200 to 0x0203 with index i; AddScreen builds the same ids, so its
        // output must be 0 to 3.
        outputs.AllocOutputTable(4);
        for (int i = 0; i < 4; ++i)
            outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x0200 + i), std::uint32_t(i), 4, QString()});
        dlg.SetLayerList(&layers);
        // Only the command id is kept; the parameters are dropped.
        dlg.SetCommandSender([this](std::uint16_t id, const CommandFrame::Params &) { commands.push_back(id); });
        dlg.SetMessageAsker([this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
            asked.push_back(text);
            // answer is read at call time, so a test can change it just before the action that
            // asks.
            return answer;
        });
        dlg.SetCursorPointSource([this] { return cursor; });
        dlg.SetViewMode(CPaintDlg::kViewLayers);
        dlg.resize(1200, 800);
        dlg.show();
        // Lets the show and resize settle before a test reads canvas geometry.
        QApplication::processEvents();
    }

    CPictureCtrl &canvas() { return dlg.canvas(); }

    // Opens a layer on the canvas at an output window.
    CCell *OpenLayer(int id, int x, int y, int w, int h, PortId source = 0x1801)
    {
        // The fake's record is filled first, so the layer list and the opened window carry the
        // same values.
        _LAYER_INFO &l = layers.layers[std::size_t(id)];
        l.HS = x, l.VS = y, l.HACTIVE = w, l.VACTIVE = h, l.source = source, l.onOff = 1;
        dlg.OpenLayerWindow(l);
        return canvas().model().FindLayer(id);
    }

    CCell *AddScreen(int output, int x, int y, int w = 1920, int h = 1080)
    {
        // For output 2 the screen number is 3 and the port is 0x0202.
        _SCREEN_INFO s = NewScreenInfo(std::uint16_t(output + 1), PortId(0x0200 + output));
        s.mosaicLeft = x, s.mosaicTop = y, s.mosaicWidth = w, s.mosaicHeight = h;
        dlg.OnScreenAdded(s);
        return canvas().model().FindScreen(PortId(0x0200 + output));
    }

    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(&canvas(), Qt::LeftButton, mods, from);
        // The midpoint step gives the canvas a move between press and release; from (0,0) to
        // (100,40) it passes (50,20).
        QTest::mouseMove(&canvas(), (from + to) / 2);
        QTest::mouseMove(&canvas(), to);
        QTest::mouseRelease(&canvas(), Qt::LeftButton, mods, to);
        QApplication::processEvents();
    }

    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers mods)
    {
        // The event goes to the dialog, not the canvas, so the canvas point is mapped into dialog
        // coordinates first.
        const QPoint p = canvas().mapTo(&dlg, at);
        QWheelEvent event(QPointF(p), QPointF(dlg.mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&dlg, &event);
        QApplication::processEvents();
    }

    OutputTable outputs;
    InputTable inputs;
    FakeLayerList layers;
    // Members are built in declaration order, so the tables and the layer list exist before dlg
    // takes their addresses, and dlg is destroyed before them.
    CPaintDlg dlg{nullptr, &outputs, &inputs};
    std::vector<std::uint16_t> commands;
    std::vector<QString> asked;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QPoint cursor{100, 100};
};

} // namespace slate::test
