#include "shell/sync/ReadBackSequence.h"

#include "shell/MessageBoxes.h"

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

void ReadBackSequence::RestAllAndGetData()
{
    if (!IsConnected())
        return;
    ResetAndGetData();
}

void ReadBackSequence::ReadAfterLinkOpened()
{
    ResetAndGetData();
}

void ReadBackSequence::ResetAndGetData()
{
    if (ui_.clearVersionTexts)
        ui_.clearVersionTexts();
    if (ui_.log)
        ui_.log(QStringLiteral("ConnectSyncData:RestAll Start"));
    if (ui_.resetAll)
        ui_.resetAll(true);
    else
        model_.ResetAll(true);
    if (ui_.log)
        ui_.log(QStringLiteral("ConnectSyncData:RestAll End"));
    StartGetData(GettingDataText());
    model_.newScreens = 0;
    model_.screenReports = 0;
}

void ReadBackSequence::StartGetData(const QString &text)
{
    // A new request starts over: nothing of an earlier one is still due.
    timers_.stop(kTimerPowerUp);
    if (ui_.disableMatrixSetting)
        ui_.disableMatrixSetting();
    link_.send(CMD_GET_DEVICE_INFO);
    timers_.start(kTimerAfterDeviceInfo, timing_.deviceInfoWaitMs, [this, text] { AfterDeviceInfo(text); });
}

void ReadBackSequence::AfterDeviceInfo(const QString &text)
{
    model_.ethPreviewReplyCount = 0;
    model_.ethPreviewOutputCount = 0;
    if (link_.isSerial && link_.isSerial()) {
        ReadAll(text, false);
        return;
    }
    if (ui_.isPoweredUp && ui_.isPoweredUp()) {
        model_.poweredUpRead = true;
        ReadAll(text, true);
        return;
    }
    timers_.start(kTimerPowerUp, timing_.powerUpPollMs, [this] { OnPowerUpPoll(); });
}

void ReadBackSequence::ReadAll(const QString &text, bool onlyIfHidden)
{
    // Zeroed before the read goes out: every screen report counts from here.
    model_.newScreens = 0;
    model_.screenReports = 0;
    link_.send(CMD_READ_DATA, {kReadAll});
    if (ui_.showProgress)
        ui_.showProgress(text, onlyIfHidden);
    timers_.start(kTimerReadBack, timing_.readTimeoutMs, [this] { OnReadTimeout(); });
}

void ReadBackSequence::OnPowerUpPoll()
{
    if (ui_.isPoweredUp && ui_.isPoweredUp()) {
        StartGetData(GettingDataText());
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
    if (ui_.endBusy)
        ui_.endBusy();
    if (ui_.message)
        ui_.message(ByLanguage(QStringLiteral("Get Data From Desitination Timeout!"),
                               QStringLiteral("从机器获取数据超时"),
                               QStringLiteral("Время получения данных от устройства истекло!")),
                    TipsCaption());
    // Whatever arrived is shown, in the layer view.
    emit model_.layerViewRequested();
}

void ReadBackSequence::OnPreviewStartTimeout()
{
    // The preview started and ended the display itself.
    if (ui_.progressVisible && !ui_.progressVisible())
        return;
    if (ui_.endBusy)
        ui_.endBusy();
    if (ui_.message)
        ui_.message(ByLanguage(QStringLiteral("The state was read, but the live preview did not start."),
                               QStringLiteral("已读取机器状态，但实时预览未启动。"),
                               QStringLiteral("Состояние прочитано, но предпросмотр не запустился.")),
                    TipsCaption());
}

void ReadBackSequence::OpenPresetFromDevice()
{
    const QString text = ByLanguage(QStringLiteral("Open Preset..."), QStringLiteral("正在加载机器预设..."),
                                    QStringLiteral("Загрузка предустановки..."));
    if (!IsConnected())
        return;
    if (ui_.clearVersionTexts)
        ui_.clearVersionTexts();
    if (ui_.showProgress)
        ui_.showProgress(text, false);
    if (ui_.resetAll)
        ui_.resetAll(true);
    else
        model_.ResetAll(true);
    model_.newScreens = 0;
    model_.screenReports = 0;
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
    // On a network link with Ethernet outputs the live preview's start ends
    // the busy display later.
    const bool serial = link_.isSerial && link_.isSerial();
    timers_.stop(kTimerReadBack);
    if (serial || !hasEthernetOutput()) {
        if (ui_.endBusy)
            ui_.endBusy();
        return;
    }
    // Boards that never report must not leave the window disabled.
    timers_.start(kTimerPreviewStart, timing_.previewStartWaitMs, [this] { OnPreviewStartTimeout(); });
}

} // namespace slate
