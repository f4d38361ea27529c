#pragma once

#include <QString>

#include <asio/ip/address_v4.hpp>

#include <optional>

namespace slate {

// A board's address as the processor reported it, taken only when it is a
// dotted IPv4 address a connection can go to: not 0.0.0.0 (which would reach
// this machine), not broadcast, not multicast.
std::optional<asio::ip::address_v4> ParseBoardAddress(const QString &text);

} // namespace slate
