#include "shell/sync/WriteBackSequence.h"

#include "device/files/LanguageFile.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/sync/UnreportedSettings.h"

#include <QStringList>

namespace slate {

void WriteBackSequence::OnDownloadData()
{
    if (ui_.ensureLogin && !ui_.ensureLogin())
        return;
    if (!readBack_.IsConnected())
        return;
    if (!AgreedToWriteWhatTheReadLacked())
        return;
    Download();
}

bool WriteBackSequence::AgreedToWriteWhatTheReadLacked()
{
    if (model_.layout.source() != ShownLayout::Source::ReadInPart || !ui_.askYesOrNo)
        return true;
    // Settings the read lacked are refused on their own (they hold defaults);
    // ports, screens, layers and groups it lacked show nothing, which the
    // write would put over what the processor holds there.
    ReadBackTally::Missing lacked = model_.layout.Lacking();
    lacked.inputSignals.clear();
    lacked.inputTiming.clear();
    lacked.levels.clear();
    lacked.blending.clear();
    lacked.gamma.clear();
    lacked.multiPreview.clear();
    if (lacked.empty())
        return true;
    return ui_.askYesOrNo(LoadLangString(u"IDS_WRITE_READ_IN_PART") + QLatin1Char('\n')
                              + ReadBackSequence::LackingText(lacked, model_.outputs(), model_.layers()),
                          MainWindowTexts::Tips());
}

void WriteBackSequence::DownloadAfterLinkOpened()
{
    if (ui_.ensureLogin && !ui_.ensureLogin())
        return;
    Download();
}

bool WriteBackSequence::RefusedForUnreportedSettings(Written written)
{
    ReadBackTally::Missing unreported = FindUnreportedSettings(model_.inputs(), model_.outputs());
    if (written == Written::ScreenSettings) {
        unreported.inputSignals.clear();
        unreported.inputTiming.clear();
        unreported.multiPreview.clear();
    }
    if (!unreported.SettingsMissing())
        return false;
    if (ui_.message)
        ui_.message((QStringList{LoadLangString(u"IDS_WRITE_UNREAD_SETTINGS")}
                     + MissingSettingsLines(unreported, model_.outputs()))
                        .join(QLatin1Char('\n')),
                    MainWindowTexts::Tips());
    return true;
}

void WriteBackSequence::Download()
{
    if (RefusedForUnreportedSettings(Written::AllSettings))
        return;
    if (ui_.showProgress)
        ui_.showProgress(BusyWait::Download, DownloadText(), false, {});
    PrepareDownload();
    // The exchange itself runs without the busy display; its end replies end
    // the download's display once more, and no other.
    EndBusy();
}

QString WriteBackSequence::DownloadText()
{
    return ByLanguage(QStringLiteral("Set Data To Destination..."), QStringLiteral("写入数据到机器中..."),
                      QStringLiteral("Запись данных в устройство..."));
}

void WriteBackSequence::PrepareDownload()
{
    // The layout shown is the operator's to write; a cut before ends only
    // once this download is confirmed whole.
    model_.layout.DownloadStarts();
    // Copies taken now: edits made while the exchange runs are not sent.
    model_.TakeLayerSnapshot();
    model_.CopyGroupMasks();
    SendAreas4K();
    OpenWhenSettled(kDownload);
}

void WriteBackSequence::SendAreas4K()
{
    for (const auto &input : model_.inputs().entries()) {
        if (!input.port || PortTypeMaskOf(input.port->id) != PortType::FourK)
            continue;
        link_.send(CMD_SET_4K_SOURCE, {input.areas[0].portIndex, input.PORTSRC});
        const std::uint8_t port = std::uint8_t(input.port->id & 0xFF);
        for (const _AREA4K_INFO &a : input.areas) {
            auto lo = [](int v) { return std::uint8_t(v); };
            auto hi = [](int v) { return std::uint8_t(v >> 8); };
            link_.send(CMD_SET_LIVE_CROP,
                       {port, a.areaNumber, lo(a.W_Hs), hi(a.W_Hs), lo(a.W_Vs), hi(a.W_Vs), lo(a.W_Hactive),
                        hi(a.W_Hactive), lo(a.W_Vactive), hi(a.W_Vactive), lo(a.W_Stand_Hact), hi(a.W_Stand_Hact),
                        lo(a.W_Stand_Vact), hi(a.W_Stand_Vact)});
        }
    }
}

void WriteBackSequence::OpenWhenSettled(std::uint8_t exchange)
{
    const bool opens = exchange == kDownload || exchange == kOutputSettings;
    // The exchange frame goes out directly; it waits until the queued
    // frames were acknowledged (or given up), so it never overtakes them.
    if (link_.commandsSettled && !link_.commandsSettled()) {
        if (opens)
            opening_ = Exchange(exchange);
        timers_.start(kTimerSettle, kSettlePollMs, [this, exchange] { OpenWhenSettled(exchange); });
        return;
    }
    if (opens) {
        opening_ = kNone;
        open_ = Exchange(exchange);
    }
    // The end of an output download one command at a time is confirmed
    // only when its busy display waits for it.
    const bool awaited = opens || (exchange == kOutputDownloadEnd && outputEndAwaited_);
    link_.send(CMD_DATA_EXCHANGE, {exchange}, awaited ? AwaitAnswer() : DepartureNotice{});
}

bool WriteBackSequence::Writing() const
{
    return open_ != kNone || opening_ != kNone || outputEndAwaited_ || !stage_.Idle();
}

DepartureNotice WriteBackSequence::AwaitAnswer()
{
    return answer_.Arm(exchangeAnswerMs_, [this] { OnAnswerTimeout(); });
}

void WriteBackSequence::Reset()
{
    timers_.stop(kTimerSettle);
    answer_.Stop();
    stage_.Clear();
    open_ = kNone;
    opening_ = kNone;
    outputEndAwaited_ = false;
    tableSent_ = false;
}

void WriteBackSequence::OnAnswerTimeout()
{
    const bool cut = tableSent_;
    const bool exchange = open_ != kNone;
    const bool displayGone = ui_.progressShown && !ui_.progressShown(BusyWait::OutputSettings);
    const bool wasWriting = Writing();
    Reset();
    if (cut)
        model_.layout.DownloadCut();
    // The output download's display was ended by the processor's job done:
    // nothing waits any more.
    if (!exchange && displayGone) {
        TellOver(wasWriting, false);
        return;
    }
    EndBusy();
    if (ui_.message) {
        // An exchange stopped half way: the processor holds part of what was sent.
        if (cut)
            ui_.message(LoadLangString(u"IDS_WRITE_NO_ANSWER"), MainWindowTexts::Tips());
        else
            ui_.message(MainWindowTexts::NoAnswer(), MainWindowTexts::Tips());
    }
    TellOver(wasWriting, false);
}

void WriteBackSequence::TellOver(bool wasWriting, bool linkLost)
{
    if (wasWriting && writingOver_)
        writingOver_(linkLost);
}

bool WriteBackSequence::OnLinkLost()
{
    const bool writing = Writing();
    Reset();
    if (writing) {
        model_.layout.DownloadCut();
        EndBusy();
    }
    TellOver(writing, true);
    return writing;
}

void WriteBackSequence::Abandon()
{
    const bool writing = Writing();
    Reset();
    if (writing)
        EndBusy();
    // Nothing is read at its end: the processor holds its defaults.
    TellOver(writing, true);
}

void WriteBackSequence::OpenOutputSettingsExchange()
{
    OpenWhenSettled(kOutputSettings);
}

void WriteBackSequence::SendExchangeWhenSettled(std::uint8_t sub)
{
    OpenWhenSettled(sub);
}

void WriteBackSequence::OpenProjectLoadedExchange(bool shown)
{
    if (RefusedForUnreportedSettings(Written::AllSettings))
        return;
    if (shown && ui_.showProgress)
        ui_.showProgress(BusyWait::Download, DownloadText(), false, {});
    model_.layout.DownloadStarts();
    // The loaded layers, not those of the last read-back or download.
    model_.TakeLayerSnapshot();
    model_.CopyGroupMasks();
    OpenWhenSettled(kDownload);
}

void WriteBackSequence::OnReplyDataExchange(const DataExchangeReply &reply)
{
    if (ui_.rearmWatchdog)
        ui_.rearmWatchdog();
    const int sub = reply.values[0];
    const std::uint8_t result = std::uint8_t(reply.values[1]);
    switch (sub) {
    case kDownload:
        // Only inside an exchange this program opened; a repeat resends.
        if (open_ == kDownload) {
            tableSent_ = true;
            AnswerDownload(result, AwaitAnswer());
        }
        break;
    case kOutputSettings:
        if (open_ == kOutputSettings) {
            tableSent_ = true;
            AnswerOutputSettings(result, AwaitAnswer());
        }
        break;
    case kExchangeEnd:
        if (result == 0) {
            // The processor holds the whole layout: a cut before is over.
            if (open_ == kDownload)
                model_.layout.DownloadCompleted();
            const bool wasWriting = Writing();
            Reset();
            EndBusy();
            model_.outputs().ClearOutputCaptionFlags();
            TellOver(wasWriting, false);
        } else if (result == 255) {
            const bool wasWriting = Writing();
            Reset();
            EndBusy();
            if (ui_.message)
                ui_.message(ByLanguage(QStringLiteral("Scence Data Error！"), QStringLiteral("场景数据错误!"),
                                       QStringLiteral("Ошибка данных сцены!")),
                            QString());
            TellOver(wasWriting, false);
        }
        break;
    case kDone: {
        const bool wasWriting = Writing();
        Reset();
        EndBusy();
        TellOver(wasWriting, false);
        break;
    }
    case kReadBack:
        readBack_.ReadForProcessor();
        break;
    default:
        break;
    }
}

void WriteBackSequence::AnswerDownload(std::uint8_t result, DepartureNotice departed)
{
    switch (result) {
    case 255: SendScreenSettings(std::move(departed)); break;
    case 0: SendScreenBlending(std::move(departed)); break;
    case 5: SendLayers(std::move(departed)); break;
    case 2: SendInputSignals(std::move(departed)); break;
    case 3: SendInputs4K(std::move(departed)); break;
    case 6: SendMultiPreview(std::move(departed)); break;
    case 1: SendLayerGroups(std::move(departed)); break;
    case 4: link_.send(CMD_DATA_EXCHANGE, {kExchangeEnd}, std::move(departed)); break;
    default: departed(link_.Now()); break;
    }
}

void WriteBackSequence::AnswerOutputSettings(std::uint8_t result, DepartureNotice departed)
{
    switch (result) {
    case 255: SendScreenSettings(std::move(departed)); break;
    case 0: SendScreenBlending(std::move(departed)); break;
    case 5: link_.send(CMD_DATA_EXCHANGE, {kOutputEnd}, std::move(departed)); break;
    default: departed(link_.Now()); break;
    }
}

void WriteBackSequence::EndBusy()
{
    // The displays of the write-back's own waits, never a read's.
    if (ui_.endBusy) {
        ui_.endBusy(BusyWait::Download);
        ui_.endBusy(BusyWait::OutputSettings);
    }
}

void WriteBackSequence::SendOutputSettings()
{
    if (RefusedForUnreportedSettings(Written::ScreenSettings))
        return;
    // The operator's command: the layers go, on the canvas and the processor.
    model_.layout.DownloadStarts();
    outputEndAwaited_ = true;
    if (ui_.showProgress)
        ui_.showProgress(BusyWait::OutputSettings,
                         ByLanguage(QStringLiteral("Set Output Setting..."), QStringLiteral("设置输出至机器..."),
                                    QStringLiteral("Запись настроек выходов...")),
                         false, {});
    if (ui_.startOutputSettingsJob)
        ui_.startOutputSettingsJob();
}

void WriteBackSequence::SendScreenSettings(DepartureNotice departed)
{
    stage_.Send(EncodeScreenSettings(model_.outputs()), std::move(departed));
}
void WriteBackSequence::SendScreenBlending(DepartureNotice departed)
{
    stage_.Send(EncodeScreenBlending(model_.outputs()), std::move(departed));
}
void WriteBackSequence::SendLayers(DepartureNotice departed)
{
    stage_.Send(EncodeLayers(model_.layerSnapshot), std::move(departed));
}
void WriteBackSequence::SendInputSignals(DepartureNotice departed)
{
    stage_.Send(EncodeInputSignals(model_.inputs()), std::move(departed));
}
void WriteBackSequence::SendInputs4K(DepartureNotice departed)
{
    stage_.Send(EncodeInputs4K(model_.inputs()), std::move(departed));
}
void WriteBackSequence::SendMultiPreview(DepartureNotice departed)
{
    stage_.Send(EncodeMultiPreview(model_.outputs(), model_.mpipOutputs), std::move(departed));
}
void WriteBackSequence::SendLayerGroups(DepartureNotice departed)
{
    stage_.Send(EncodeLayerGroups(model_.groupMaskSnapshot), std::move(departed));
}

} // namespace slate
