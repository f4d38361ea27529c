#pragma once

#include "device/Area4kInfo.h"
#include "device/BoardInfo.h"
#include "device/CaptionSetting.h"
#include "device/EthPortInfo.h"
#include "device/InputReplies.h"
#include "device/LayerReplies.h"
#include "device/LinkRecords.h"
#include "device/LogoInfo.h"
#include "device/MpipInfo.h"
#include "device/OutputReplies.h"
#include "device/PortInfo.h"
#include "device/RawReplies.h"
#include "device/ScreenInfo.h"
#include "device/SignalInfo.h"
#include "device/StatusReplies.h"
#include "device/UploadReplies.h"

#include <variant>

namespace slate {

// Everything a reply callback can receive. Records are plain values: a
// handler on the window thread gets its own copy, never a pointer into a
// receive buffer. std::monostate stands for replies that carry no record.
using ReplyRecord = std::variant<std::monostate, LinkState, PackageSent, DeviceFound,
                                 // ports, signals, layers, screens, multi-preview
                                 _PORT_INFO, _SIGNAL_INFO, LayerReply, LayerErrorReply, _SCREEN_INFO,
                                 _LOGO_INFO, _MPIP_INFO, MpipWindowReply, VgaAdjustReply, VgaClockReply,
                                 _AREA4K_INFO, OutputAdjustReply, _BOARD_INFO, EdgeBlendingReply,
                                 GammaCurveReply, EdidReply,
                                 // status, uploads, captions, matrix, network inputs
                                 IdleReply, DataExchangeReply, LoadBackgroundReply, DeviceStatusReply,
                                 TemperatureReply, PresetReply, DeviceStateReply, SupplyReply,
                                 MatrixTextReply, UploadStatusReply, EraseDoneReply, BoardVersionsReply,
                                 BitmapAckReply, BitmapUploadReply, _CAPTION_SETTING, _ETHPORT_INFO,
                                 EthPortAddressReply, EthPortTypeReply, EthPortStatusReply, ByteReply,
                                 RawReply32, RawReply20, RawReply18>;

} // namespace slate
