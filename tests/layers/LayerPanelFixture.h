#pragma once

// The layer list and its panel on a canvas, all on their own tables, talking to a
// simulated processor over loopback, in a program folder of its own.
#include "controls/CListCtrlCl.h"
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "layers/CLayerDlg.h"
#include "layers/LayerLoopbackFixture.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "workarea/CPaintDlg.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace slate::test {

struct LayerPanelTest : LayerLoopback {
    QTemporaryDir folder;
    LayerTable table;
    OutputTable outputs;
    InputTable inputs;
    CPaintDlg canvas{nullptr, &outputs, &inputs};
    std::unique_ptr<LayerList> layerList;
    std::unique_ptr<CLayerDlg> panel;
    bool scenePreview = false;
    bool mayChange = true;
    std::optional<QColor> chosenColour;
    std::vector<QString> told;
    std::uint64_t expectedFrames = 0;

    void SetUp() override
    {
        LayerLoopback::SetUp();
        platform::setProgramFolder(folder.path());
        COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates));
        InitLanguage(QStringLiteral("English"));
        const PortId ports[] = {0x1000, 0x1801, 0x6000, 0x6800};
        inputs.AllocInputTable(4);
        for (std::uint32_t i = 0; i < 4; ++i)
            inputs.SetInputPortInfo({ports[i], i, 4, {}});
        layerList = std::make_unique<LayerList>(table, &canvas, inputs);
        layerList->AttachToCanvas([this] { return link.get(); }, [this] { return scenePreview; });
        layerList->SetMessageAsker([this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
            told.push_back(text);
            return QMessageBox::Ok;
        });
        layerList->SetChangeGuard([this] { return mayChange; });
        panel = std::make_unique<CLayerDlg>(*layerList);
        panel->SetColourChooser([this](const QColor &) { return chosenColour; });
        canvas.SetCommandSender([this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); });
        canvas.SetViewMode(CPaintDlg::kViewLayers);
        canvas.resize(1200, 800);
        canvas.show();
        panel->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        panel.reset();
        layerList.reset();
        platform::setProgramFolder({});
    }

    // A global point on the visible canvas.
    QPoint OnCanvas(QPoint viewportPoint = {40, 40}) const { return canvas.viewport()->mapToGlobal(viewportPoint); }

    // A number typed into a cell and committed.
    bool Type(int row, int column, const QString &text)
    {
        panel->list().SetItemText(row, column, text);
        return panel->OnListCellEdited(row, column);
    }

    QString Cell(int row, int column) const { return panel->list().GetItemText(row, column); }

    void ExpectInStep(std::uint64_t framesMore)
    {
        expectedFrames += framesMore;
        ASSERT_TRUE(WaitAcknowledged(expectedFrames));
        ASSERT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return link->PendingCommands() == 0; }, 10s));
        // A focus change the window system makes on a busy machine may commit
        // an edit once more (the same values again): what counts is what the
        // processor holds.
        expectedFrames = link->QueueCounters().acknowledgedCommands;
        ExpectProcessorHolds(model, table);
    }
};

} // namespace slate::test
