// The firmware threads' TCP client: a pause after a frame counts from when
// the frame has left, which it has not while the board's window is closed.
#include "shell/firmware/TimedTcpClient.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace slate {
namespace {

using namespace std::chrono_literals;

// A board that takes the connection with the smallest receive buffer and
// reads nothing until asked.
struct SlowBoard {
    int listener = -1;
    int peer = -1;
    std::uint16_t port = 0;

    SlowBoard()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int smallest = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(listener, 1);
        socklen_t length = sizeof at;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&at), &length);
        port = ntohs(at.sin_port);
    }
    ~SlowBoard()
    {
        for (int fd : {peer, listener})
            if (fd >= 0)
                ::close(fd);
    }
    void Accept() { peer = ::accept(listener, nullptr, nullptr); }
    std::size_t ReadAll(std::size_t expected)
    {
        std::vector<char> buffer(4096);
        std::size_t got = 0;
        while (got < expected) {
            const ssize_t n = ::read(peer, buffer.data(), buffer.size());
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        return got;
    }
};

TEST(TimedTcpClient, WhatWasSentHasLeftOnlyOnceTheBoardTookIt)
{
    SlowBoard board;
    std::atomic<bool> stop{false};
    TimedTcpClient tcp(stop);
    ASSERT_FALSE(tcp.Connect(asio::ip::address_v4::loopback(), board.port, 2000ms));
    board.Accept();
    ASSERT_GE(board.peer, 0);
    const std::vector<std::uint8_t> piece(8192, 0x5A); // more than the board's window
    ASSERT_FALSE(tcp.Send(piece, 2000ms));
    EXPECT_EQ(tcp.AwaitSent(200ms), asio::error::timed_out);

    EXPECT_EQ(board.ReadAll(piece.size()), piece.size());
    EXPECT_FALSE(tcp.AwaitSent(2000ms));

    // A stop ends the wait at once.
    ASSERT_FALSE(tcp.Send(piece, 2000ms));
    stop = true;
    EXPECT_EQ(tcp.AwaitSent(10s), asio::error::operation_aborted);
}

} // namespace
} // namespace slate
