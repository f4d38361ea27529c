#include "shell/sync/ReadBackSequence.h"

#include "shell/MessageBoxes.h"
#include "device/files/LanguageFile.h"
#include "device/protocol/LargePackage.h"
#include "device/tables/PortName.h"
#include "shell/sync/MissingLayerLines.h"
#include "shell/sync/UnreportedSettings.h"

#include <QStringList>

namespace slate {

namespace {

QString TipsCaption()
{
    return ByLanguage(QStringLiteral("Tips"), QStringLiteral("系统提示"), QStringLiteral("Подсказка"));
}

} // namespace

QString ReadBackSequence::GettingDataText()
{
    return ByLanguage(QStringLiteral("Getting Data From Desitination..."), QStringLiteral("从机器读取数据..."),
                      QStringLiteral("Получение данных от устройства..."));
}

bool ReadBackSequence::IsConnected()
{
    if (ui_.isLinkUp && ui_.isLinkUp())
        return true;
    if (ui_.message)
        ui_.message(ByLanguage(QStringLiteral("System is not Connection"), QStringLiteral("系统无连接"),
                               QStringLiteral("Нет соединения с устройством")),
                    TipsCaption());
    return false;
}

void ReadBackSequence::OnUploadData()
{
    if (ui_.ensureLogin && !ui_.ensureLogin())
        return;
    if (!IsConnected())
        return;
    const QString question = ByLanguage(QStringLiteral("Get Data From Desitination ?"),
                                        QStringLiteral("获取机器数据?"),
                                        QStringLiteral("Получить данные от устройства?"));
    if (ui_.confirm && !ui_.confirm(question, TipsCaption()))
        return;
    RestAllAndGetData();
}

void ReadBackSequence::RestAllAndGetData(ReadAsker asker)
{
    if (!IsConnected())
        return;
    ResetAndGetData(asker);
}

void ReadBackSequence::ReadAfterLinkOpened(ReadAsker asker)
{
    ResetAndGetData(asker);
}

void ReadBackSequence::ResetAndGetData(ReadAsker asker)
{
    if (ui_.clearVersionTexts)
        ui_.clearVersionTexts();
    if (ui_.log)
        ui_.log(QStringLiteral("ConnectSyncData:RestAll Start"));
    // The read fills a copy that starts empty; what is shown stays until
    // the read ends with something to show.
    emptyFirst_ = true;
    asker_ = asker;
    if (ui_.log)
        ui_.log(QStringLiteral("ConnectSyncData:RestAll End"));
    RequestDeviceInfo(GettingDataText());
    model_.newScreens = 0;
    model_.screenReports = 0;
}

void ReadBackSequence::StartGetData(const QString &text)
{
    // The processor's own request reads over the model as it is.
    emptyFirst_ = false;
    asker_ = ReadAsker::ProcessorAsked;
    RequestDeviceInfo(text);
}

void ReadBackSequence::ReadForProcessor()
{
    StartGetData(GettingDataText());
}

void ReadBackSequence::RequestDeviceInfo(const QString &text)
{
    // A new request starts over: nothing of an earlier one is still due.
    timers_.stop(kTimerPowerUp);
    if (ui_.disableMatrixSetting)
        ui_.disableMatrixSetting();
    // The pause lies on the wire: 0x0250 may wait its turn in the queue.
    link_.send(CMD_GET_DEVICE_INFO, {},
               afterDeviceInfo_.Arm(timing_.deviceInfoWaitMs, [this, text] { AfterDeviceInfo(text); }));
}

void ReadBackSequence::AfterDeviceInfo(const QString &text)
{
    model_.ethPreviewReplyCount = 0;
    model_.ethPreviewOutputCount = 0;
    const bool serial = link_.isSerial && link_.isSerial();
    if (!serial && !(ui_.isPoweredUp && ui_.isPoweredUp())) {
        timers_.start(kTimerPowerUp, timing_.powerUpPollMs, [this] { OnPowerUpPoll(); });
        return;
    }
    // The read begins here, its request going to the link: who may read is
    // decided now, not when it was asked for. A writer of the operator's
    // that came in its pause ended it there (OnOvertaken).
    if (!model_.layout.MayRead(asker_, AskAgainLater()))
        return;
    if (!serial)
        model_.poweredUpRead = true;
    ReadAll(text, !serial);
}

void ReadBackSequence::ReadAll(const QString &text, bool onlyIfHidden)
{
    BeginRead();
    SendReadAll();
    ShowProgress(text, onlyIfHidden);
}

void ReadBackSequence::ShowProgress(const QString &text, bool onlyIfHidden)
{
    // Its display keeps the operator's edits from the canvas for the read's
    // whole life; Stop on it leaves the layout shown as it is.
    if (ui_.showProgress)
        ui_.showProgress(BusyWait::ReadBack, text, onlyIfHidden, [this] { OnStoppedByOperator(); });
}

void ReadBackSequence::EndBusy()
{
    if (ui_.endBusy)
        ui_.endBusy(BusyWait::ReadBack);
}

void ReadBackSequence::BeginRead()
{
    // Zeroed before the read goes out: every screen report counts from here.
    model_.newScreens = 0;
    model_.screenReports = 0;
    model_.screenOrder.Clear();
    model_.BeginReadCopy(emptyFirst_);
    round_ = 1;
    model_.readBackTally.Begin(kReadRounds == 1);
    model_.layout.ReadStarts();
    timers_.stop(kTimerRoundQuiet);
    previewStarted_ = false;
}

void ReadBackSequence::SendReadAll()
{
    roundReports_ = 0;
    DepartureNotice timeout = readTimeout_.Arm(timing_.readTimeoutMs, [this] { OnReadTimeout(); });
    // A request lost on its way brings no report at all: while the
    // processor answers other things, the round ends as a quiet one does.
    DepartureNotice quiet = firstReport_.Arm(RoundQuietMs(), [this] { OnNoFirstReport(); });
    link_.send(CMD_READ_DATA, {kReadAll}, [timeout = std::move(timeout), quiet = std::move(quiet)](std::int64_t ms) {
        timeout(ms);
        quiet(ms);
    });
}

int ReadBackSequence::RoundQuietMs() const
{
    // On a slow line a report may come inside a package that takes seconds.
    return timing_.roundQuietMs + int(link_.WireMs(LargePackage::kSize));
}

void ReadBackSequence::OnReportTaken()
{
    // Before the round's request has left, a report answers something else
    // (a window's query, an earlier round): the round is timed from its
    // request. What it brings is taken all the same.
    if (!Reading() || RequestWaiting())
        return;
    ++roundReports_;
    timers_.start(kTimerRoundQuiet, RoundQuietMs(), [this] { EndRound(); });
}

void ReadBackSequence::OnNoFirstReport()
{
    if (!Reading() || roundReports_ > 0)
        return;
    // Silent link: the read's own time-out ends it.
    if (!(ui_.isLinkUp && ui_.isLinkUp()))
        return;
    EndRound();
}

void ReadBackSequence::OnProcessorAnswers()
{
    // The round's own wait for a first report still runs: it ends the round.
    if (!Reading() || RequestWaiting() || roundReports_ > 0 || firstReport_.Active())
        return;
    EndRound();
}

void ReadBackSequence::EndRound()
{
    timers_.stop(kTimerRoundQuiet);
    firstReport_.Stop();
    const ReadBackTally::Missing missing = model_.readBackTally.Missed();
    if (!missing.empty() && round_ < kReadRounds) {
        AskAgain();
        return;
    }
    readTimeout_.Stop();
    EndWith(missing);
}

void ReadBackSequence::EndWith(const ReadBackTally::Missing &missing)
{
    model_.readBackTally.End();
    // Told before the copy goes: the outputs it names are the copy's.
    const QString notShown = model_.layout.ReadTakesReports() && model_.readBackTally.AnythingCame()
                                 ? NothingShownText(missing, model_.read.outputs, model_.layers())
                                 : NothingReadText();
    if (!model_.layout.ReadEnds(model_.read, missing)) {
        EndReadWithNothing(notShown);
        return;
    }
    EndRead(missing);
}

void ReadBackSequence::AskAgain()
{
    ++round_;
    model_.readBackTally.NextRound(round_ == kReadRounds);
    model_.screenOrder.StartAnswer();
    model_.ethPreviewReplyCount = 0;
    model_.ethPreviewOutputCount = 0;
    if (ui_.log)
        ui_.log(QStringLiteral("ConnectSyncData:ReadAgain %1").arg(round_));
    SendReadAll();
}

void ReadBackSequence::EndReadWithNothing(const QString &text)
{
    // Nothing that can be shown came: the layout shown stays, and the
    // operator is told that it is not the processor's.
    if (ui_.log)
        ui_.log(QStringLiteral("ConnectSyncData:NothingRead"));
    EndBusy();
    if (ui_.message)
        ui_.message(text, TipsCaption());
}

QString ReadBackSequence::NothingShownText(const ReadBackTally::Missing &missing, const OutputTable &outputs,
                                          const LayerTable &shownLayers)
{
    return LoadLangString(u"IDS_READ_NO_PORTS_KEPT") + QLatin1Char('\n') + LackingText(missing, outputs, shownLayers);
}

QString ReadBackSequence::NothingReadText()
{
    return ByLanguage(QStringLiteral("Get Data From Desitination Timeout!"), QStringLiteral("从机器获取数据超时"),
                      QStringLiteral("Время получения данных от устройства истекло!"))
           + QLatin1Char('\n') + LoadLangString(u"IDS_READ_NOTHING_KEPT");
}

void ReadBackSequence::EndRead(const ReadBackTally::Missing &missing)
{
    if (!missing.empty()) {
        // Never shown as read: the operator is told what is not there.
        const QString text = IncompleteText(missing, model_.outputs(), model_.layers());
        if (ui_.log)
            ui_.log(QStringLiteral("ConnectSyncData:Incomplete ") + text);
        EndBusy();
        if (ui_.message)
            ui_.message(text, TipsCaption());
        return;
    }
    // On a network link with Ethernet outputs the live preview's start ends
    // the busy display later, unless it started during the read.
    const bool serial = link_.isSerial && link_.isSerial();
    if (serial || !hasEthernetOutput() || previewStarted_) {
        EndBusy();
        return;
    }
    // Boards that never report must not leave the window disabled.
    timers_.start(kTimerPreviewStart, timing_.previewStartWaitMs, [this] { OnPreviewStartTimeout(); });
}

void ReadBackSequence::OnPowerUpPoll()
{
    if (ui_.isPoweredUp && ui_.isPoweredUp()) {
        RequestDeviceInfo(GettingDataText());
        return;
    }
    if (ui_.message)
        ui_.message(ByLanguage(QStringLiteral("Waitting Power Up"), QStringLiteral("等待机器开机完成"),
                               QStringLiteral("Ожидание включения устройства")),
                    TipsCaption());
    if (ui_.isLinkUp && ui_.isLinkUp())
        timers_.start(kTimerPowerUp, timing_.powerUpPollMs, [this] { OnPowerUpPoll(); });
}

void ReadBackSequence::OnReadTimeout()
{
    // Reports still coming: a long answer on a slow line, not a lost one.
    // Asked again now, the answers would pile up behind it; the quiet spell
    // after its last report ends the round.
    if (timers_.isActive(kTimerRoundQuiet)) {
        readTimeout_.Start(RoundQuietMs(), [this] { OnReadTimeout(); });
        return;
    }
    // Something came, or the processor answers: the round is over, and what
    // is missing is asked for again.
    if (model_.readBackTally.AnythingCame() || (ui_.isLinkUp && ui_.isLinkUp())) {
        EndRound();
        return;
    }
    firstReport_.Stop();
    EndWith(model_.readBackTally.Missed());
}

void ReadBackSequence::OnPreviewStarted()
{
    // Waited for after the read: the wait ends now.
    if (timers_.isActive(kTimerPreviewStart)) {
        timers_.stop(kTimerPreviewStart);
        EndBusy();
        return;
    }
    // Started during the read, or as its copy was put in place: the read's
    // end ends the display, never this. The canvas stays shut to edits
    // until the copy is in place.
    previewStarted_ = true;
}

void ReadBackSequence::OnPreviewStartTimeout()
{
    EndBusy();
    if (ui_.message)
        ui_.message(ByLanguage(QStringLiteral("The state was read, but the live preview did not start."),
                               QStringLiteral("已读取机器状态，但实时预监未启动。"),
                               QStringLiteral("Состояние прочитано, но предпросмотр не запустился.")),
                    TipsCaption());
}

std::function<void()> ReadBackSequence::AskAgainLater()
{
    if (asker_ == ReadAsker::ProcessorAsked)
        return [this] { ReadForProcessor(); };
    return [this, asker = asker_] { RestAllAndGetData(asker); };
}

bool ReadBackSequence::InItsPause() const
{
    return WaitingForDeviceInfo() || timers_.isActive(kTimerPowerUp);
}

void ReadBackSequence::RecallPreset(int index)
{
    if (!IsConnected())
        return;
    // The recall is the read's request: during a download's exchange it
    // would land between the download's tables, so it waits for its end.
    if (!model_.layout.MayRead(ReadAsker::PresetRecalled, [this, index] { RecallPreset(index); }))
        return;
    OpenPresetFromDevice();
    // The recall is the round's request: its time-out counts from its departure.
    link_.send(CMD_PRESET, {kRecallPreset, std::uint8_t(index)},
               readTimeout_.Arm(timing_.readTimeoutMs, [this] { OnReadTimeout(); }));
}

void ReadBackSequence::OpenPresetFromDevice()
{
    const QString text = ByLanguage(QStringLiteral("Open Preset..."), QStringLiteral("正在加载机器预设..."),
                                    QStringLiteral("Загрузка пресета..."));
    if (ui_.clearVersionTexts)
        ui_.clearVersionTexts();
    ShowProgress(text, false);
    // Nothing of an earlier request is still due.
    timers_.stop(kTimerPowerUp);
    afterDeviceInfo_.Stop();
    // The processor reports the recalled state on its own: a read whose
    // first round asks for nothing, and whose first report empties the model.
    emptyFirst_ = true;
    BeginRead();
    roundReports_ = 0;
}

bool ReadBackSequence::hasEthernetOutput() const
{
    for (const auto &output : model_.outputs().entries())
        if (output.port && PortTypeMaskOf(output.port->id) == PortType::OutEthernet)
            return true;
    return false;
}

void ReadBackSequence::OnLayersComplete()
{
    // A read that lacks something waits for the quiet spell after its last
    // report: answers to the link's resends of its request may still come.
    if (Reading() && model_.readBackTally.Missed().empty())
        EndRound();
}

void ReadBackSequence::OnOvertaken()
{
    // The operator's own layout replaced what the read would have shown.
    // Its busy display shows from its request on: in its pause it shows
    // none, and another's (a project's load) stays.
    const bool shown = Reading();
    StopWaiting();
    model_.readBackTally.End();
    if (ui_.log)
        ui_.log(QStringLiteral("ConnectSyncData:Overtaken"));
    if (shown)
        EndBusy();
}

void ReadBackSequence::OnStoppedByOperator()
{
    if (ui_.log)
        ui_.log(QStringLiteral("ConnectSyncData:Stopped"));
    // Its copy is dropped, as when another writer overtakes it: the layout
    // shown stays as it was, and the processor is asked nothing more.
    if (Reading()) {
        model_.layout.ReadOvertaken();
        return;
    }
    // Read and shown already: only the wait for the live preview ends.
    timers_.stop(kTimerPreviewStart);
    EndBusy();
}

bool ReadBackSequence::OnLinkClosed()
{
    // The operator chose it: nothing the read brought is shown, and the
    // layout stays as it is.
    const bool waiting = Reading() || InItsPause();
    model_.layout.ReadOvertaken();
    return waiting;
}

bool ReadBackSequence::StopWaiting()
{
    bool waiting = Reading() || WaitingForDeviceInfo();
    readTimeout_.Stop();
    afterDeviceInfo_.Stop();
    firstReport_.Stop();
    for (int id : {kTimerPowerUp, kTimerPreviewStart, kTimerRoundQuiet}) {
        waiting = waiting || timers_.isActive(id);
        timers_.stop(id);
    }
    return waiting;
}

bool ReadBackSequence::OnLinkLost()
{
    const bool waiting = StopWaiting();
    // What came is shown, with the rest lacking, when it holds a port list;
    // otherwise the layout stays as it was.
    const ReadBackTally::Missing missing = model_.readBackTally.Missed();
    model_.readBackTally.End();
    if (model_.layout.ReadTakesReports())
        (void)model_.layout.ReadEnds(model_.read, missing);
    if (waiting)
        EndBusy();
    return waiting;
}

QString ReadBackSequence::IncompleteText(const ReadBackTally::Missing &missing, const OutputTable &outputs,
                                        const LayerTable &shownLayers)
{
    return LoadLangString(u"IDS_READ_INCOMPLETE") + QLatin1Char('\n') + LackingText(missing, outputs, shownLayers);
}

QString ReadBackSequence::LackingText(const ReadBackTally::Missing &missing, const OutputTable &outputs,
                                      const LayerTable &shownLayers)
{
    // A long list is cut: the operator needs its size and its start.
    constexpr int kNamedAtMost = 12;
    const auto numbers = [](const std::vector<int> &items, int firstNumber) {
        QStringList named;
        for (int item : items) {
            if (named.size() == kNamedAtMost) {
                named << QStringLiteral("...");
                break;
            }
            named << QString::number(item + firstNumber);
        }
        return named.join(QStringLiteral(", "));
    };
    QStringList lines;
    if (missing.noInputPorts)
        lines << LoadLangString(u"IDS_READ_NO_INPUTS");
    if (missing.noOutputPorts)
        lines << LoadLangString(u"IDS_READ_NO_OUTPUTS");
    if (!missing.outputPorts.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_OUTPUTS").arg(numbers(missing.outputPorts, 1));
    if (!missing.inputPorts.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_INPUTS").arg(numbers(missing.inputPorts, 1));
    if (!missing.screens.empty()) {
        QStringList named;
        for (const auto &[index, card] : missing.screens) {
            const _OUTPUT_INFO *output = outputs.FindOutputByPort(index, card);
            named << (output && output->port ? GetOutputPortName(output->port->id)
                                             : QStringLiteral("%1/%2").arg(index).arg(card));
        }
        lines << LoadLangString(u"IDS_READ_MISSING_SCREENS").arg(named.join(QStringLiteral(", ")));
    }
    lines << MissingLayerLines(missing.layers, shownLayers);
    if (!missing.groups.empty())
        lines << LoadLangString(u"IDS_READ_MISSING_GROUPS").arg(numbers(missing.groups, 1));
    lines << MissingSettingsLines(missing, outputs);
    return lines.join(QLatin1Char('\n'));
}

} // namespace slate
