#include "shell/sync/WriteBackSequence.h"

#include "device/files/LanguageFile.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"

namespace slate {

void WriteBackSequence::OnDownloadData()
{
    if (ui_.ensureLogin && !ui_.ensureLogin())
        return;
    if (!readBack_.IsConnected())
        return;
    Download();
}

void WriteBackSequence::DownloadAfterLinkOpened()
{
    if (ui_.ensureLogin && !ui_.ensureLogin())
        return;
    Download();
}

void WriteBackSequence::Download()
{
    if (ui_.showProgress)
        ui_.showProgress(ByLanguage(QStringLiteral("Set Data To Destination..."), QStringLiteral("写入数据到机器中..."),
                                    QStringLiteral("Запись данных в устройство...")),
                         false);
    PrepareDownload();
    // The exchange itself runs without the busy display; its end replies end
    // the display once more.
    if (ui_.endBusy)
        ui_.endBusy();
}

void WriteBackSequence::PrepareDownload()
{
    model_.downloadCut = false;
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
    link_.send(CMD_DATA_EXCHANGE, {exchange});
    // The end of an output download one command at a time is confirmed
    // only when its busy display waits for it.
    if (opens || (exchange == kOutputDownloadEnd && outputEndAwaited_))
        AwaitAnswer();
}

bool WriteBackSequence::Writing() const
{
    return open_ != kNone || opening_ != kNone || outputEndAwaited_ || !stage_.Idle();
}

void WriteBackSequence::AwaitAnswer()
{
    timers_.start(kTimerExchangeAnswer, exchangeAnswerMs_, [this] { OnAnswerTimeout(); });
}

void WriteBackSequence::Reset()
{
    timers_.stop(kTimerSettle);
    timers_.stop(kTimerExchangeAnswer);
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
    const bool displayGone = ui_.progressVisible && !ui_.progressVisible();
    Reset();
    if (cut)
        model_.downloadCut = true;
    // The output download's display was ended by the processor's job done:
    // nothing waits any more.
    if (!exchange && displayGone)
        return;
    EndBusy();
    if (!ui_.message)
        return;
    // An exchange stopped half way: the processor holds part of what was sent.
    if (cut)
        ui_.message(LoadLangString(u"IDS_WRITE_NO_ANSWER"), MainWindowTexts::Tips());
    else
        ui_.message(MainWindowTexts::NoAnswer(), MainWindowTexts::Tips());
}

bool WriteBackSequence::OnLinkLost()
{
    const bool writing = Writing();
    Reset();
    if (writing) {
        model_.downloadCut = true;
        EndBusy();
    }
    return writing;
}

void WriteBackSequence::OpenOutputSettingsExchange()
{
    OpenWhenSettled(kOutputSettings);
}

void WriteBackSequence::SendExchangeWhenSettled(std::uint8_t sub)
{
    OpenWhenSettled(sub);
}

void WriteBackSequence::OpenProjectLoadedExchange()
{
    model_.downloadCut = false;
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
            AwaitAnswer();
            tableSent_ = true;
            AnswerDownload(result);
        }
        break;
    case kOutputSettings:
        if (open_ == kOutputSettings) {
            AwaitAnswer();
            tableSent_ = true;
            AnswerOutputSettings(result);
        }
        break;
    case kExchangeEnd:
        if (result == 0) {
            Reset();
            EndBusy();
            model_.outputs().ClearOutputCaptionFlags();
        } else if (result == 255) {
            Reset();
            EndBusy();
            if (ui_.message)
                ui_.message(ByLanguage(QStringLiteral("Scence Data Error！"), QStringLiteral("场景数据错误!"),
                                       QStringLiteral("Ошибка данных сцены!")),
                            QString());
        }
        break;
    case kDone:
        Reset();
        EndBusy();
        break;
    case kReadBack:
        readBack_.StartGetData(ReadBackSequence::GettingDataText());
        break;
    default:
        break;
    }
}

void WriteBackSequence::AnswerDownload(std::uint8_t result)
{
    switch (result) {
    case 255: SendScreenSettings(); break;
    case 0: SendScreenBlending(); break;
    case 5: SendLayers(); break;
    case 2: SendInputSignals(); break;
    case 3: SendInputs4K(); break;
    case 6: SendMultiPreview(); break;
    case 1: SendLayerGroups(); break;
    case 4: link_.send(CMD_DATA_EXCHANGE, {kExchangeEnd}); break;
    default: break;
    }
}

void WriteBackSequence::AnswerOutputSettings(std::uint8_t result)
{
    switch (result) {
    case 255: SendScreenSettings(); break;
    case 0: SendScreenBlending(); break;
    case 5: link_.send(CMD_DATA_EXCHANGE, {kOutputEnd}); break;
    default: break;
    }
}

void WriteBackSequence::EndBusy()
{
    if (ui_.endBusy)
        ui_.endBusy();
}

void WriteBackSequence::SendOutputSettings()
{
    model_.downloadCut = false;
    outputEndAwaited_ = true;
    if (ui_.showProgress)
        ui_.showProgress(ByLanguage(QStringLiteral("Set Output Setting..."), QStringLiteral("设置输出至机器..."),
                                    QStringLiteral("Запись настроек выходов...")),
                         false);
    if (ui_.startOutputSettingsJob)
        ui_.startOutputSettingsJob();
}

void WriteBackSequence::SendScreenSettings() { stage_.Send(EncodeScreenSettings(model_.outputs())); }
void WriteBackSequence::SendScreenBlending() { stage_.Send(EncodeScreenBlending(model_.outputs())); }
void WriteBackSequence::SendLayers() { stage_.Send(EncodeLayers(model_.layerSnapshot)); }
void WriteBackSequence::SendInputSignals() { stage_.Send(EncodeInputSignals(model_.inputs())); }
void WriteBackSequence::SendInputs4K() { stage_.Send(EncodeInputs4K(model_.inputs())); }
void WriteBackSequence::SendMultiPreview() { stage_.Send(EncodeMultiPreview(model_.outputs(), model_.mpipOutputs)); }
void WriteBackSequence::SendLayerGroups() { stage_.Send(EncodeLayerGroups(model_.groupMaskSnapshot)); }

} // namespace slate
