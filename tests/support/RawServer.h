// A loopback socket that accepts connections and then misbehaves as told, in ways an HTTP server
// library will not: garbage, silence, trickles, a length beyond any number.
#pragma once

#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace TestLoopback {

class RawServer {
  public:
    enum class Behaviour {
        Garbage,
        Silent,
        TrickleBody,         // the header at once, then the body a byte at a time
        TrickleHeaderLines,  // a status line, then one more header line at a time
        TrickleContinue,     // "100 Continue" over and over
        OverlongLength,      // a Content-Length too large for any number, a short body, then closed
    };

    // `interval` paces the trickles.
    explicit RawServer(Behaviour behaviour, int backlog = 8,
                       std::chrono::milliseconds interval = std::chrono::milliseconds(50))
        : interval_(interval) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(fd_, backlog);
        if (backlog > 0) {
            thread_ = std::thread([this, behaviour] { Serve(behaviour); });
        }
    }
    ~RawServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable())
            thread_.join();
        for (const int client : clients_)
            ::close(client);
    }
    std::u16string Url() const {
        return TestLoopback::Text("http://127.0.0.1:" + std::to_string(port_) + "/app/?key=login");
    }
    int Port() const { return port_; }

  private:
    void Serve(Behaviour behaviour) {
        while (!stop_) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0)
                return;
            char request[4096];
            (void)::recv(client, request, sizeof request, 0);
            switch (behaviour) {
                case Behaviour::Garbage:
                    Send(client, "\x01\x02 this is not HTTP \xFF\r\n\r\n");
                    ::close(client);
                    break;
                case Behaviour::Silent:
                    clients_.push_back(client);  // read the request, never answer
                    break;
                case Behaviour::OverlongLength:
                    Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 100000000000000000000\r\n\r\nok");
                    ::close(client);
                    break;
                default:
                    Trickle(client, behaviour);
                    ::close(client);
                    break;
            }
        }
    }

    static bool Send(int client, std::string_view bytes) {
        return ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Sends a piece every interval until the client goes away.
    void Trickle(int client, Behaviour behaviour) {
        if (behaviour == Behaviour::TrickleBody)
            Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        if (behaviour == Behaviour::TrickleHeaderLines)
            Send(client, "HTTP/1.1 200 OK\r\n");
        for (int n = 0; !stop_; ++n) {
            const std::string piece = behaviour == Behaviour::TrickleBody ? std::string("[")
                                      : behaviour == Behaviour::TrickleHeaderLines
                                          ? "X-Pad-" + std::to_string(n) + ": 0123456789\r\n"
                                          : std::string("HTTP/1.1 100 Continue\r\n\r\n");
            if (!Send(client, piece))
                return;
            std::this_thread::sleep_for(interval_);
        }
    }

    std::chrono::milliseconds interval_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> clients_;
};

}  // namespace TestLoopback
