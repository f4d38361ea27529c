#include "shell/sync/PortScreenLayerReplies.h"

#include "device/files/CommandLog.h"
#include "device/files/IniDoc.h"
#include "device/files/Profile.h"
#include "device/tables/PortName.h"

#include <QString>

#include <algorithm>

namespace slate {

namespace {

constexpr int kLayerErrorBox = 255;
// Far more than a processor holds boards.
constexpr std::size_t kMaxKeptBoardReports = 256;
constexpr int kScreenNameMaxChars = 30;
constexpr int kLayerGroupChunkBytes = 29; // 32 parameter bytes less group, first and count
constexpr int kEthRepliesPerOutput = 8;

void LogRefused(const QString &what)
{
    LogCommandText(QStringLiteral("Reply refused: %1").arg(what));
}

// The window a multi-preview window's report holds: its one reported.
int FirstReportedWindow(const _MPIP_INFO &record)
{
    for (std::size_t k = 0; k < kMpipWindowCount; ++k)
        if (record.windows[k].ID != kMpipWindowNotReported)
            return int(k);
    return -1;
}

// Whether a report shows something other than the program holds of that
// setting: the input's signal, a 4K input's area, a multi-preview window.
bool ShowsOtherSignal(const InputTable &inputs, const _SIGNAL_INFO &signal)
{
    const _INPUT_INFO *input = inputs.FindInputByPortId(signal.id);
    return !input || !input->signal || input->signalUnreported || *input->signal != signal;
}

bool ShowsOtherArea(const InputTable &inputs, const _AREA4K_INFO &area)
{
    return std::any_of(inputs.entries().begin(), inputs.entries().end(), [&area](const _INPUT_INFO &input) {
        return input.port && PortIndexOf(input.port->id) == area.portIndex
               && (area.areaNumber < 1 || area.areaNumber > kAreasPer4kInput
                   || input.areas[area.areaNumber - 1u] != area || input.PORTSRC != area.sourceKind);
    });
}

bool ShowsOtherWindow(const OutputTable &outputs, const _MPIP_INFO &record, int window)
{
    const _OUTPUT_INFO *output = outputs.FindOutputByPortId(record.outputPort());
    if (window < 0 || !output || !output->mpip)
        return true;
    const _MPIP_INFO &shown = *output->mpip;
    const auto k = std::size_t(window);
    return (shown.unreportedWindows & (1u << k)) != 0 || shown.MPREVIEWTYPE != record.MPREVIEWTYPE
           || shown.windows[k] != record.windows[k] || shown.MPREVIEWIPPORT[k] != record.MPREVIEWIPPORT[k];
}

} // namespace

PortScreenLayerReplies::PortScreenLayerReplies(DeviceModel &model, Hooks hooks, QObject *parent)
    : QObject(parent), model_(model), hooks_(std::move(hooks))
{
}

bool PortScreenLayerReplies::takeSettingsReport()
{
    // A read takes it into its copy. Outside a read nobody asked for it (an
    // answer the link's resend brought late, say): what the operator set
    // since stays.
    return model_.layout.TakeReport();
}

bool PortScreenLayerReplies::takeQueriedReport(const SettingQuestion &question, int part, bool news)
{
    // Outside a read it is taken only while a window's query awaits it. One
    // that repeats what is held changes nothing: taken, it leaves the query
    // waiting for its own answer (a late repeat of the read's answer is none).
    AskedQueries &asked = *model_.askedQueries;
    const bool awaited = news ? asked.Answers(question, part) : asked.Awaits(question, part);
    return model_.layout.TakeReport() || awaited;
}

InputTable &PortScreenLayerReplies::inputs()
{
    return model_.layout.ReadTakesReports() ? model_.read.inputs : model_.inputs();
}

OutputTable &PortScreenLayerReplies::outputs()
{
    return model_.layout.ReadTakesReports() ? model_.read.outputs : model_.outputs();
}

bool PortScreenLayerReplies::shown() const
{
    // While a read fills its copy the windows hear nothing of it; they
    // learn it all when the copy is put in place.
    return !model_.layout.ReadTakesReports();
}

void PortScreenLayerReplies::rearm()
{
    // A query's answer on a busy line comes behind it.
    model_.askedQueries->Heard();
    if (hooks_.rearmWatchdog)
        hooks_.rearmWatchdog();
    if (hooks_.reportTaken)
        hooks_.reportTaken();
}

void PortScreenLayerReplies::OnReplyInputPortInfo(const _PORT_INFO &port)
{
    ReadBackTally &tally = model_.readBackTally;
    // Only a read takes it, and each record once, however often it is answered.
    if (!model_.layout.TakeReport() || (tally.Counting() && tally.HasInputPort(port.index))) {
        rearm();
        return;
    }
    const bool fourAreas = PortTypeMaskOf(port.id) == PortType::FourK;
    tally.NoteInputPort(port.index, port.total, fourAreas);
    InputTable &inputs = model_.read.inputs;
    if (inputs.empty())
        inputs.AllocInputTable(int(port.total));
    if (port.index >= inputs.count()) {
        LogRefused(QStringLiteral("input port %1 of %2 outside the table").arg(port.index).arg(port.total));
        rearm();
        return;
    }
    inputs.SetInputPortInfo(port);
    // Its signal comes in a report of its own, a four-area input's timing too.
    _INPUT_INFO &input = *inputs.at(int(port.index));
    input.signalUnreported = true;
    if (fourAreas)
        input.unreportedAreas = kEveryAreaUnreported;
    rearm();
}

void PortScreenLayerReplies::OnReplyOutputPortInfo(const _PORT_INFO &port)
{
    ReadBackTally &tally = model_.readBackTally;
    if (port.index == 0)
        model_.screenOrder.StartAnswer();
    // Stored once a read-back: a list stored again would clear the screens
    // it read, for reports that may not come again.
    if (!model_.layout.TakeReport() || (tally.Counting() && tally.OutputListStored())) {
        rearm();
        return;
    }
    // A read-back's answers add to the list that came so far.
    if (tally.Counting() ? !tally.AnyOutputPort() : port.index == 0) {
        pendingOutputs_.clear();
        outputsLeftOut_ = 0;
    }
    tally.NoteOutputPort(port.index, port.total);
    const auto sameIndex = [&port](const _PORT_INFO &kept) { return kept.index == port.index; };
    if (std::none_of(pendingOutputs_.begin(), pendingOutputs_.end(), sameIndex)) {
        // The first 72 screen outputs, and the other outputs up to their own bound.
        const bool screen = IsScreenOutput(port.id);
        const auto kept = std::count_if(pendingOutputs_.begin(), pendingOutputs_.end(),
                                        [screen](const _PORT_INFO &p) { return IsScreenOutput(p.id) == screen; });
        if (kept < (screen ? kMaxOutputs : kMaxOtherOutputs))
            pendingOutputs_.push_back(port);
        else
            ++outputsLeftOut_;
    }
    // A list with gaps waits for the read-back's next round; without one it
    // is stored as it came.
    const bool whole = !tally.Counting() || tally.OutputPortsWhole();
    if ((port.isLast() || (tally.Counting() && whole)) && (whole || !tally.MoreRoundsLeft()))
        finishOutputList(port.total);
    rearm();
}

bool PortScreenLayerReplies::IsScreenOutput(PortId id)
{
    const std::uint16_t type = PortTypeMaskOf(id);
    return type != PortType::OutMultiPreview && type != PortType::OutEthernet;
}

void PortScreenLayerReplies::finishOutputList(std::uint32_t reported)
{
    std::vector<_PORT_INFO> list;
    list.swap(pendingOutputs_);
    // A read-back's later round may have filled a gap after the records behind it.
    std::stable_sort(list.begin(), list.end(),
                     [](const _PORT_INFO &a, const _PORT_INFO &b) { return a.index < b.index; });
    const int leftOut = std::max(outputsLeftOut_, int(reported) - int(list.size()));
    outputsLeftOut_ = 0;
    // What was kept is the list: numbered again from 0, so its last entry ends it.
    const auto total = std::uint32_t(list.size());
    OutputTable &outputs = model_.read.outputs;
    if (outputs.empty())
        outputs.AllocOutputTable(int(total));
    for (std::uint32_t i = 0; i < total; ++i) {
        _PORT_INFO port = list[i];
        port.index = i;
        port.total = total;
        if (port.index >= outputs.count()) {
            LogRefused(QStringLiteral("output port %1 of %2 outside the table").arg(port.index).arg(total));
            continue;
        }
        outputs.SetOutputPortInfo(port);
    }
    if (leftOut > 0) {
        LogRefused(QStringLiteral("%1 of %2 outputs beyond what the program keeps").arg(leftOut).arg(reported));
        emit outputsLeftOut(leftOut, int(reported));
    }
    model_.readBackTally.NoteOutputListStored(int(total));
    if (total == 0)
        return;
    // The processor reports its ports anew: the screens and preview
    // records that came before go.
    for (auto &output : outputs.entries()) {
        output.screen.reset();
        output.mpip.reset();
    }
    model_.portTypeReplies = 0;
    model_.newScreens = 0;
    model_.readBackTally.ForgetScreens();
    countOutputKinds();
    // The screen reports behind this one wait, so the clear never
    // overtakes them.
    if (hooks_.holdReplies)
        hooks_.holdReplies(kOutputReportHoldMs);
}

void PortScreenLayerReplies::countOutputKinds()
{
    int mpip = 0;
    int normal = 0;
    for (const auto &output : model_.read.outputs.entries()) {
        if (!output.port)
            continue;
        const std::uint16_t type = PortTypeMaskOf(output.port->id);
        if (type == PortType::OutMultiPreview)
            ++mpip;
        else if (type != PortType::OutEthernet)
            ++normal;
    }
    model_.read.mpipOutputs = mpip;
    model_.read.normalOutputs = normal;
}

void PortScreenLayerReplies::OnReplyInputSignal(const _SIGNAL_INFO &signal)
{
    if (!takeQueriedReport(InputSignalQuestion(signal.id), 0, ShowsOtherSignal(model_.inputs(), signal))) {
        rearm();
        return;
    }
    InputTable &inputs = this->inputs();
    const _INPUT_INFO *byPort = inputs.FindInputByPort(PortIndexOf(signal.id), PortCardOf(signal.id));
    if (!inputs.empty())
        if (_INPUT_INFO *input = inputs.FindInputByPortId(signal.id)) {
            input->SetInputSignalInfo(signal);
            model_.readBackTally.NoteInputSignal(input->port->index);
        }
    if (shown()) {
        emit model_.inputSignalChanged(signal);
        if (byPort && byPort->port && byPort->port->isLast())
            emit model_.sourceListRefreshRequested();
    }
    rearm();
}

void PortScreenLayerReplies::OnReplyInputPort(const _SIGNAL_INFO &signal)
{
    if (!takeQueriedReport(InputSignalQuestion(signal.id), 0, ShowsOtherSignal(model_.inputs(), signal)))
        return;
    InputTable &inputs = this->inputs();
    if (!inputs.empty())
        if (_INPUT_INFO *input = inputs.FindInputByPortId(signal.id))
            input->SetInputSignalInfo(signal);
    if (shown())
        emit model_.inputSignalChanged(signal);
}

void PortScreenLayerReplies::OnReplyInputTiming(const _AREA4K_INFO &area)
{
    rearm();
    if (!takeQueriedReport(InputTimingQuestion(area.portIndex), int(area.areaNumber) - 1,
                           ShowsOtherArea(model_.inputs(), area)))
        return;
    const bool validArea = area.areaNumber >= 1 && area.areaNumber <= kAreasPer4kInput;
    InputTable &inputs = this->inputs();
    const auto timed = [&area](const _INPUT_INFO &input) {
        return input.port && PortIndexOf(input.port->id) == area.portIndex;
    };
    // A name of the port's own kind follows the source kind (HDMI or DP);
    // a name the operator gave stays.
    std::vector<bool> defaultName(inputs.entries().size());
    for (std::size_t i = 0; i < inputs.entries().size(); ++i) {
        const _INPUT_INFO &input = inputs.entries()[i];
        if (!validArea || !timed(input))
            continue;
        const QString &name = input.port->name;
        defaultName[i] = name.isEmpty() || name == GetInputPortName(input.port->id, inputs)
                         || name == GetInputDisplayName(input.port->id, inputs);
    }
    for (auto &input : inputs.entries()) {
        if (!timed(input))
            continue;
        if (validArea) {
            input.areas[area.areaNumber - 1u] = area;
            input.AreaHeld(area.areaNumber);
            model_.readBackTally.NoteInputTiming(input.port->index, area.areaNumber);
            if (shown())
                emit model_.inputTimingChanged(input.port->id, area.areaNumber);
        }
        input.PORTSRC = area.sourceKind;
        if (area.areaNumber == kAreasPer4kInput && shown()) {
            emit model_.portIconsChanged();
            emit model_.sourceListRefreshRequested();
        }
    }
    for (std::size_t i = 0; i < inputs.entries().size(); ++i)
        if (defaultName[i])
            inputs.entries()[i].port->name = GetInputPortName(inputs.entries()[i].port->id, inputs);
}

void PortScreenLayerReplies::nameScreen(_SCREEN_INFO &screen) const
{
    // By the id the project writes its section under and the panel names a
    // new screen with: a name read back stays as it was saved.
    const QString section = QStringLiteral("SCREEN-%1").arg(screen.id);
    const QString project = model_.projectFile ? model_.projectFile() : QString();
    QString name;
    if (!project.isEmpty())
        name = ReadProfileString(project, section, u"SCREENNAME", {}, kScreenNameMaxChars);
    screen.name = name.isEmpty() ? DefaultScreenName(screen.id) : name;
}

std::map<PortId, std::uint16_t> PortScreenLayerReplies::screenNumbers(PortId reported) const
{
    std::vector<PortId> list;
    const OutputTable &outputs = model_.read.outputs;
    for (const auto &output : outputs.entries())
        if (output.port)
            list.push_back(output.port->id);
    std::map<PortId, std::uint16_t> numbers;
    const ScreenOrder &order = model_.screenOrder;
    for (PortId port : order.Ordered(list)) {
        const _OUTPUT_INFO *output = outputs.FindOutputByPortId(port);
        const bool shown = output && output->screen && output->screen->onOff == 1;
        // A screen named but not reported keeps its number free.
        if (port == reported || shown || !order.Reported(port))
            numbers[port] = std::uint16_t(numbers.size() + 1);
    }
    return numbers;
}

void PortScreenLayerReplies::renumberScreens(const std::map<PortId, std::uint16_t> &numbers)
{
    for (auto &output : model_.read.outputs.entries()) {
        if (!output.port || !output.screen)
            continue;
        const auto number = numbers.find(output.port->id);
        if (number == numbers.end() || output.screen->id == number->second)
            continue;
        output.screen->id = number->second;
        nameScreen(*output.screen);
    }
}

void PortScreenLayerReplies::keepLevelsRead(_SCREEN_INFO &screen, const _OUTPUT_INFO &output) const
{
    // The screen report holds a level's low byte only: one this read took
    // from its own report before stays.
    const ReadBackTally &tally = model_.readBackTally;
    const int index = model_.read.outputs.FindOutputIndex(screen.outputPortId());
    if (!output.adjust)
        return;
    if (tally.HasOutputLevel(0, index)) {
        screen.brightness = output.adjust->brightness;
        screen.SettingHeld(kBrightnessUnreported);
    }
    if (tally.HasOutputLevel(1, index)) {
        screen.contrast = output.adjust->contrast;
        screen.SettingHeld(kContrastUnreported);
    }
}

void PortScreenLayerReplies::OnReplyScreen(const _SCREEN_INFO &report)
{
    // Only a read takes it: one that ended keeps the screens it read.
    if (!model_.layout.TakeReport()) {
        rearm();
        return;
    }
    ++model_.screenReports;
    OutputTable &outputs = model_.read.outputs;
    _OUTPUT_INFO *output = outputs.FindOutputByPortId(report.outputPortId());
    if (!output) {
        LogRefused(QStringLiteral("screen of unknown output 0x%1").arg(report.outputPort, 4, 16, QLatin1Char('0')));
    } else if (report.onOff == 1) {
        model_.readBackTally.NoteScreen(report.outputPortId());
        if (model_.newScreens < kMaxNewScreens) {
            _SCREEN_INFO screen = report;
            const PortId port = output->port ? output->port->id : report.outputPortId();
            model_.screenOrder.Note(port);
            // Numbered by its place in the processor's order, however many
            // answers it took; the screens after it move up.
            const auto numbers = screenNumbers(port);
            screen.id = numbers.at(port);
            if (output->screen) {
                screen.canvasItem = output->screen->canvasItem;
            } else {
                screen.canvasItem = nullptr;
                ++model_.newScreens;
            }
            nameScreen(screen);
            screen.captionShown = {};
            screen.captionValue = {};
            const QString project = model_.projectFile ? model_.projectFile() : QString();
            ReadSeamsFromIni(screen.outputPortId(), screen.leftSeam, screen.topSeam, screen.rightSeam,
                             screen.bottomSeam, project);
            screen.splitType = ReadSplitTypeFromIni(screen.outputPortId(), project);
            // Blending and gamma arrive in their own reports; a new report keeps them.
            if (output->screen) {
                screen.edgeBlend = output->screen->edgeBlend;
                screen.userTables = output->screen->userTables;
                screen.timeAdjust = output->screen->timeAdjust;
                screen.unreported = output->screen->unreported;
            } else {
                screen.unreported = kEverySettingUnreported;
            }
            keepLevelsRead(screen, *output);
            outputs.UpdateOutputScreenInfo(screen);
            model_.readBackTally.NoteScreenShown(port);
            renumberScreens(numbers);
        }
    } else {
        // A screen switched off is not shown: the copy keeps none for it.
        model_.readBackTally.NoteScreen(report.outputPortId());
        output->screen.reset();
    }
    rearm();
}

void PortScreenLayerReplies::OnReplyLayer(const LayerReply &reply)
{
    rearm();
    _LAYER_INFO layer = reply.layer;
    if (layer.id < 0 || layer.id >= kLayerCount) {
        LogRefused(QStringLiteral("layer id %1").arg(layer.id));
        return;
    }
    ReadBackTally &tally = model_.readBackTally;
    // Only a read takes it: one that ended keeps the layers it read.
    if (!model_.layout.TakeReport())
        return;
    const _LAYER_INFO &kept = model_.read.layers[std::size_t(layer.id)];
    layer.remark = kept.remark;
    layer.remarkLeft = kept.remarkLeft;
    layer.remarkTop = kept.remarkTop;
    layer.remarkWidth = kept.remarkWidth;
    layer.remarkHeight = kept.remarkHeight;
    layer.remarkTextColor = kept.remarkTextColor;
    layer.remarkBackColor = kept.remarkBackColor;
    const InputTable &inputs = model_.read.inputs;
    // A layer without a source (a closed one, say) keeps none.
    const bool sourceKnown = IsNoPort(layer.sourcePort()) || inputs.FindInputByPortId(layer.sourcePort());
    // Its input may be one whose report this read-back lost: the layer is
    // not read, and asked for again.
    const bool read = sourceKnown || !tally.Counting() || tally.InputPortsWhole();
    if (!sourceKnown && read && !inputs.empty()) {
        if (const _INPUT_INFO *first = inputs.FirstInputWithPort())
            layer.source = first->port->id;
    }
    layer.area4k = NormalisedLayerArea(layer.source, layer.area4k);
    if (read)
        CopyLayerInfo(model_.read.layers[std::size_t(layer.id)], layer);
    const bool showsInput = layer.isOpen() && !IsNoPort(reply.layer.sourcePort());
    tally.NoteLayer(layer.id, reply.total, layer.isOpen(), showsInput, read);
    if (layer.id + 1 == reply.total && hooks_.layersComplete)
        hooks_.layersComplete();
}

void PortScreenLayerReplies::OnReplyLayerError(const LayerErrorReply &reply)
{
    rearm();
    if (reply.layerId != kLayerErrorBox && (reply.layerId < 0 || reply.layerId >= kLayerCount)) {
        LogRefused(QStringLiteral("layer error for layer %1").arg(reply.layerId));
        return;
    }
    emit layerErrorReported(reply.layerId);
    if (reply.layerId != kLayerErrorBox)
        emit model_.layerBlinkRequested(reply.layerId);
}

void PortScreenLayerReplies::OnReplyLayerGroups(const RawReply32 &chunk)
{
    rearm();
    const int group = chunk.bytes[0];
    const int first = chunk.bytes[1];
    const int count = chunk.bytes[2];
    if (group >= kLayerGroupCount || count > kLayerGroupChunkBytes || first + count > kLayerGroupMaskBytes) {
        LogRefused(QStringLiteral("layer group %1 bytes %2..%3").arg(group).arg(first).arg(first + count));
        return;
    }
    // Only a read takes it: one that ended keeps the groups it read.
    if (!model_.layout.TakeReport())
        return;
    auto &mask = model_.read.groupMasks[std::size_t(group)];
    std::copy_n(chunk.bytes.begin() + 3, count, mask.begin() + first);
    model_.readBackTally.NoteGroupChunk(group, first, count);
}

void PortScreenLayerReplies::OnReplyOutputAdjust(const OutputAdjustReply &reply)
{
    rearm();
    if (!takeSettingsReport())
        return;
    OutputTable &outputs = model_.read.outputs;
    _OUTPUT_INFO *output = outputs.at(reply.index);
    if (!output || reply.index < 0 || std::size_t(reply.index) >= outputs.count()) {
        LogRefused(QStringLiteral("output level for output %1 of %2").arg(reply.index).arg(outputs.count()));
        return;
    }
    if (reply.kind > 1)
        return;
    if (!output->adjust) {
        output->adjust = _OUTPUT_ADJUST{};
        if (output->port)
            output->adjust->port = output->port->id;
    }
    if (reply.kind == 0) {
        output->adjust->brightness = reply.value;
        if (output->screen) {
            output->screen->brightness = reply.value;
            output->screen->SettingHeld(kBrightnessUnreported);
        }
    } else {
        output->adjust->contrast = reply.value;
        if (output->screen) {
            output->screen->contrast = reply.value;
            output->screen->SettingHeld(kContrastUnreported);
        }
    }
    model_.readBackTally.NoteOutputLevel(reply.kind, reply.index);
}

void PortScreenLayerReplies::noteScreenSettings(int portIndex, int card)
{
    // Only a screen has them: its output's screen report is due too.
    ReadBackTally &tally = model_.readBackTally;
    if (!tally.Counting())
        return;
    tally.NoteScreenSettings(portIndex, card);
    const _OUTPUT_INFO *output = model_.read.outputs.FindOutputByPort(portIndex, card);
    if (output && output->port && model_.screenOrder.NoteNamed(output->port->id))
        renumberScreens(screenNumbers(kNoPort));
}

void PortScreenLayerReplies::OnReplyEdgeBlending(const EdgeBlendingReply &reply)
{
    rearm();
    if (!takeSettingsReport())
        return;
    noteScreenSettings(reply.portIndex, reply.card);
    if (model_.read.outputs.SetOutputEdgeBlending(reply))
        model_.readBackTally.NoteBlending(reply.portIndex, reply.card);
}

void PortScreenLayerReplies::OnReplyGammaCurve(const GammaCurveReply &reply)
{
    rearm();
    if (!takeSettingsReport())
        return;
    noteScreenSettings(reply.portIndex, reply.card);
    if (model_.read.outputs.SetOutputGammaPoints(reply))
        model_.readBackTally.NoteGamma(reply.portIndex, reply.card);
}

void PortScreenLayerReplies::OnReplyVgaAdjust(const VgaAdjustReply &reply)
{
    rearm();
    emit model_.vgaAdjustReceived(reply);
}

void PortScreenLayerReplies::OnReplyVgaClock(const VgaClockReply &reply)
{
    rearm();
    emit model_.vgaClockReceived(reply);
}

void PortScreenLayerReplies::OnReplyEdid(const EdidReply &reply)
{
    rearm();
    emit model_.edidReceived(reply);
}

void PortScreenLayerReplies::OnReplyMpipInfo(const _MPIP_INFO &record)
{
    takeMpipRecord(record, false);
}

void PortScreenLayerReplies::takeMpipRecord(const _MPIP_INFO &record, bool windowReport)
{
    rearm();
    // A window's report may answer the layout editor's query; the layout's
    // own record comes only in a read's answer.
    const int window = FirstReportedWindow(record);
    if (!(windowReport ? takeQueriedReport(MultiPreviewQuestion(record.outputPort()), window,
                                           ShowsOtherWindow(model_.outputs(), record, window))
                       : takeSettingsReport()))
        return;
    OutputTable &outputs = this->outputs();
    _OUTPUT_INFO *output = outputs.FindOutputByPortId(record.outputPort());
    if (!output || !output->port) {
        LogRefused(QStringLiteral("multi-preview record of unknown output 0x%1")
                       .arg(record.MPREVIEWOPPORT & 0xFFFF, 4, 16, QLatin1Char('0')));
        return;
    }
    if (!output->mpip) {
        outputs.SetOutputMpipInfo(record);
        // Its windows come in reports of their own.
        if (output->mpip)
            output->mpip->unreportedWindows = (1u << kMpipWindowCount) - 1u;
    }
    if (!output->mpip)
        return;
    _MPIP_INFO &stored = *output->mpip;
    const std::uint16_t type = PortTypeMaskOf(output->port->id);
    for (std::size_t k = 0; k < kMpipWindowCount; ++k) {
        if (record.windows[k].ID == kMpipWindowNotReported)
            continue;
        const auto bit = std::uint16_t(1u << k);
        // The layout's own record holds no window: one already reported stays.
        if (!windowReport && (stored.unreportedWindows & bit) == 0)
            break;
        stored.MPREVIEWTYPE = record.MPREVIEWTYPE;
        stored.windows[k] = record.windows[k];
        stored.MPREVIEWIPPORT[k] = record.MPREVIEWIPPORT[k];
        if (windowReport)
            stored.unreportedWindows &= std::uint16_t(~bit);
        if (type == PortType::OutMultiPreview) {
            model_.readBackTally.NoteMultiPreviewWindow(output->port->id, int(k), windowReport);
            if (shown())
                emit model_.mpipWindowReported(stored.windows[k]);
        }
        break;
    }
    if (type != PortType::OutEthernet)
        return;
    if (++model_.ethPreviewReplyCount % kEthRepliesPerOutput == 0)
        ++model_.ethPreviewOutputCount;
    int ethernetOutputs = 0;
    for (const auto &o : outputs.entries())
        if (o.port && PortTypeMaskOf(o.port->id) == PortType::OutEthernet)
            ++ethernetOutputs;
    if (model_.ethPreviewOutputCount != ethernetOutputs)
        return;
    if (shown())
        model_.ReportEthernetBoards(outputs);
    else
        model_.read.ethernetBoardsReported = true;
    model_.ethPreviewReplyCount = 0;
    model_.ethPreviewOutputCount = 0;
}

void PortScreenLayerReplies::OnReplyMpipWindow(const MpipWindowReply &reply)
{
    // Its input may be one whose report the read-back lost: the window is
    // not taken (another input would take its place); the read asks for it
    // again, or names it.
    const ReadBackTally &tally = model_.readBackTally;
    if (model_.layout.ReadTakesReports() && !tally.InputPortsWhole()
        && !inputs().FindInputByPort(reply.inputPortIndex, reply.inputCard)) {
        rearm();
        return;
    }
    const auto record = ResolveMpipWindowReply(reply, inputs(), outputs());
    if (!record) {
        rearm();
        LogRefused(QStringLiteral("multi-preview window of unknown output %1/%2")
                       .arg(reply.outputPortIndex)
                       .arg(reply.outputCard));
        return;
    }
    takeMpipRecord(*record, true);
}

void PortScreenLayerReplies::OnReplyInputPreview(const _BOARD_INFO &board)
{
    rearm();
    if (shown())
        emit model_.boardInfoReceived(board);
    else if (std::vector<_BOARD_INFO> &boards = model_.read.inputPreviewBoards;
             boards.size() < kMaxKeptBoardReports && std::find(boards.begin(), boards.end(), board) == boards.end())
        boards.push_back(board); // a round asked again repeats them
}

} // namespace slate
