#pragma once

#include "device/protocol/ReplyRecord.h"
#include "device/protocol/StatusReplies.h"

#include <array>
#include <cstdint>
#include <optional>

namespace slate {

class ReplyHandlerHost;

// The processor's state and health: device state, device information,
// electrical status, temperature, supply readings, board versions and the
// end of a job. Runs on the window thread.
class StatusHandlers {
public:
    // The device state while the first report after a link-up is awaited.
    static constexpr int kStateLinkJustUp = 6;

    explicit StatusHandlers(ReplyHandlerHost &host);

    void OnLinkUp() { m_nDeviceState = kStateLinkJustUp; }

    void OnReplyDeviceState(const DeviceStateReply &reply);
    void OnReplyDeviceInfo(const ReplyRecord &record);
    void OnReplyDeviceStatus(const DeviceStatusReply &reply);
    void OnReplyTemperature(const TemperatureReply &reply);
    void OnReplyVoltage(const SupplyReply &reply);
    void OnReplyCurrent(const SupplyReply &reply);
    void OnReplyBoardVersions(const BoardVersionsReply &reply);
    void OnReplyJobDone();

    int DeviceState() const { return m_nDeviceState; }
    bool IsPoweredUp() const { return m_bPoweredUp != 0; }
    const std::optional<TemperatureReply> &LastTemperature() const { return m_lastTemperature; }
    const std::optional<DeviceStatusReply> &LastStatus() const { return m_lastStatus; }
    const std::array<std::uint8_t, 20> &DeviceInfo() const { return m_deviceInfo; }
    bool DeviceInfoReceived() const { return m_bDeviceInfoReceived; }

private:
    void OnElectricalReport();

    ReplyHandlerHost &m_host;
    int m_nDeviceState = 0;
    int m_bPoweredUp = 0;
    int m_bDeviceLoadingBackground = 0;
    std::optional<TemperatureReply> m_lastTemperature;
    std::optional<DeviceStatusReply> m_lastStatus;
    std::array<std::uint8_t, 20> m_deviceInfo{};
    bool m_bDeviceInfoReceived = false;
};

} // namespace slate
