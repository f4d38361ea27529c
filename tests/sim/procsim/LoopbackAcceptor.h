#pragma once

#include <asio/ip/tcp.hpp>

#include <cstdint>
#include <string>

namespace slate::sim {

// Opens `acceptor` listening on `address`:`port` (0 picks a free port, written
// back). Refuses any address outside 127.0.0.0/8: the simulated peers never
// leave the loopback network.
inline bool ListenOnLoopback(asio::ip::tcp::acceptor &acceptor, const std::string &address, std::uint16_t &port)
{
    std::error_code ec;
    const auto parsed = asio::ip::make_address_v4(address, ec);
    if (ec || (parsed.to_uint() >> 24) != 127)
        return false;
    const asio::ip::tcp::endpoint local(parsed, port);
    acceptor.open(local.protocol(), ec);
    if (!ec)
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(local, ec);
    if (!ec)
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return false;
    port = acceptor.local_endpoint(ec).port();
    return !ec;
}

} // namespace slate::sim
