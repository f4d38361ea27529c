/*
 * Turns a multi-preview window reply, which names its output and input by port index and card,
 * into a full _MPIP_INFO record by looking both up in the window thread's own input and output
 * tables.
 */
#include "device/tables/InputTable.h"
#include "device/protocol/OutputReplies.h"
#include "device/tables/OutputTable.h"

namespace slate {

std::optional<_MPIP_INFO> ResolveMpipWindowReply(const MpipWindowReply &reply, const InputTable &inputs,
                                                 const OutputTable &outputs)
{
    if (reply.window < 0 || reply.window >= kMpipWindowCount)
        return std::nullopt;
    const _OUTPUT_INFO *output = outputs.FindOutputByPort(reply.outputPortIndex, reply.outputCard);
    const _INPUT_INFO *input = inputs.FindInputByPort(reply.inputPortIndex, reply.inputCard);
    // Falls back to the first input with a port when none matches the reported index and card.
    if (!input)
        input = inputs.FirstInputWithPort();
    if (!output || !input)
        return std::nullopt;

    PortId source = input->port->id;
    // A 4K or two-half input names its area in the card field.
    const std::uint16_t type = PortTypeMaskOf(source);
    if (type == PortType::FourK || type == PortType::DpHalves)
        source = PortId((source & ~kPortCardMask) | ((reply.inputCard & 0x0F) << 7));

    _MPIP_INFO info = reply.info;
    const PortId outputPort = output->port->id;
    info.MPREVIEWOPPORT = outputPort;
    info.MPREVIEWIPPORT[std::size_t(reply.window)] = source;
    info.windows[std::size_t(reply.window)].PORT = outputPort;
    return info;
}

} // namespace slate
