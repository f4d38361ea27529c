/*
 * Parses dotted IPv4 text with asio, returning nothing on a parse error or an unspecified,
 * broadcast or multicast address.
 */
#include "shell/firmware/BoardAddress.h"

namespace slate {

std::optional<asio::ip::address_v4> ParseBoardAddress(const QString &text)
{
    std::error_code ec;
    const auto address = asio::ip::make_address_v4(text.toStdString(), ec);
    if (ec || address.is_unspecified() || address == asio::ip::address_v4::broadcast() || address.is_multicast())
        return std::nullopt;
    return address;
}

} // namespace slate
