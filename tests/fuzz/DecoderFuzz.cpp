// Random parameter bytes through every reply decoder: the first input byte
// picks the reply id, the next 32 are the parameters (missing ones are zero).
#include "device/protocol/CommandFrame.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/protocol/ReplyIds.h"
#include "device/protocol/ReplyDecoder.h"

#include <cstddef>
#include <cstdint>
#include <variant>

using namespace slate;

// Decodes one frame built from the input, then feeds each delivered record into the tables in the
// way the window thread would.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto ids = DecodedReplyIds();
    // The modulo maps any first byte onto a decoded id; with 10 ids, the byte 23 picks ids[3].
    const std::uint16_t id = ids[data[0] % ids.size()];
    CommandFrame::Params params{};
    // k + 1 < size stops at the end of the input, so a short input leaves the later parameters at
    // zero.
    for (std::size_t k = 0; k < params.size() && k + 1 < size; ++k)
        params[k] = data[k + 1];

    // A small model the window-thread steps run against.
    static InputTable inputs;
    static OutputTable outputs;
    for (const auto &delivered : DecodeReply(CommandFrame::build(id, params))) {
        if (const auto *window = std::get_if<MpipWindowReply>(&delivered.record)) {
            // A window reply is resolved against the current tables, and only a resolved one is
            // stored.
            if (auto info = ResolveMpipWindowReply(*window, inputs, outputs))
                outputs.SetOutputMpipInfo(*info);
        } else if (const auto *port = std::get_if<_PORT_INFO>(&delivered.record)) {
            // The key separates input port info from output port info; any other key goes to the
            // outputs.
            if (delivered.key == RPL_INPUT_PORT_INFO) {
                // The table is resized to the reply's total before the port is stored.
                inputs.AllocInputTable(int(port->total));
                inputs.SetInputPortInfo(*port);
            } else {
                outputs.AllocOutputTable(int(port->total));
                outputs.SetOutputPortInfo(*port);
            }
        } else if (const auto *screen = std::get_if<_SCREEN_INFO>(&delivered.record)) {
            _SCREEN_INFO copy = *screen;
            outputs.UpdateOutputScreenInfo(copy);
        } else if (const auto *logo = std::get_if<_LOGO_INFO>(&delivered.record)) {
            outputs.SetOutputLogoInfo(*logo);
        } else if (const auto *blend = std::get_if<EdgeBlendingReply>(&delivered.record)) {
            outputs.SetOutputEdgeBlending(*blend);
        } else if (const auto *gamma = std::get_if<GammaCurveReply>(&delivered.record)) {
            outputs.SetOutputGammaPoints(*gamma);
        }
    }
    return 0;
}
