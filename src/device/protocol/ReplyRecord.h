#pragma once

#include "device/tables/Area4kInfo.h"
#include "device/tables/BoardInfo.h"
#include "device/tables/CaptionSetting.h"
#include "device/tables/EthPortInfo.h"
#include "device/protocol/InputReplies.h"
#include "device/protocol/LayerReplies.h"
#include "device/link/LinkRecords.h"
#include "device/tables/LogoInfo.h"
#include "device/tables/MpipInfo.h"
#include "device/protocol/OutputReplies.h"
#include "device/tables/PortInfo.h"
#include "device/protocol/RawReplies.h"
#include "device/tables/ScreenInfo.h"
#include "device/tables/SignalInfo.h"
#include "device/protocol/StatusReplies.h"
#include "device/protocol/UploadReplies.h"

#include <variant>

namespace slate {

// Everything a reply callback can receive. Records are plain values: a
// handler on the window thread gets its own copy, never a pointer into a
// receive buffer. std::monostate stands for replies that carry no record.
using ReplyRecord = std::variant<std::monostate, LinkState, PackageSent, SendsGivenUp, DeviceFound,
                                 // ports, signals, layers, screens, multi-preview
                                 _PORT_INFO, _SIGNAL_INFO, LayerReply, LayerErrorReply, _SCREEN_INFO,
                                 _LOGO_INFO, _MPIP_INFO, MpipWindowReply, VgaAdjustReply, VgaClockReply,
                                 _AREA4K_INFO, OutputAdjustReply, _BOARD_INFO, EdgeBlendingReply,
                                 GammaCurveReply, EdidReply,
                                 // status, uploads, captions, matrix, network inputs
                                 IdleReply, DataExchangeReply, LoadBackgroundReply, DeviceStatusReply,
                                 TemperatureReply, PresetReply, DeviceStateReply, SupplyReply,
                                 MatrixTextReply, UploadStatusReply, EraseDoneReply, BoardVersionsReply,
                                 BitmapAckReply, BitmapUploadReply, SlotDataPart, _CAPTION_SETTING, _ETHPORT_INFO,
                                 EthPortAddressReply, EthPortTypeReply, EthPortStatusReply, ByteReply,
                                 RawReply32, RawReply20, RawReply18>;

} // namespace slate
