#pragma once
// Tiny HTTP/1.1 servers on 127.0.0.1 for tests. LoopbackServer records each request (method,
// target, body) and answers every request with the status, headers and body set beforehand;
// SilentServer takes connections and never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A socket listening on a free loopback port.
inline int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string target;  // "/path?query"
        std::string body;
    };

    LoopbackServer() {
        fd_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    // "http://127.0.0.1:PORT" followed by `path`.
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Each answer leaves `seconds` of real time after its request came (a slow server).
    void AnswerAfter(double seconds) { delay_ = seconds; }

    void Answer(int status, std::string body, std::string extraHeaders = "") {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        headers_ = std::move(extraHeaders);
    }
    std::vector<Request> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The request targets received so far.
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const Request& r : Requests()) targets.push_back(r.target);
        return targets;
    }

private:
    // Reads one request: the head, then as many body bytes as Content-Length says.
    static std::string ReadRequest(int c, std::string& body) {
        std::string data;
        char buf[4096];
        std::size_t headEnd = std::string::npos, length = 0;
        for (;;) {
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                headEnd += 4;
                for (const char* name : {"Content-Length:", "content-length:"})
                    if (auto at = data.find(name); at != std::string::npos && at < headEnd)
                        length = std::strtoul(data.c_str() + at + 15, nullptr, 10);
            }
            if (headEnd != std::string::npos && data.size() >= headEnd + length) break;
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 2000) <= 0) break;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            data.append(buf, static_cast<std::size_t>(n));
        }
        if (headEnd == std::string::npos) return data;
        body = data.substr(headEnd, length);
        return data.substr(0, headEnd);
    }

    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string body;
            const std::string head = ReadRequest(c, body);
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                const auto sp1 = head.find(' ');
                const auto sp2 = head.find(' ', sp1 + 1);
                if (sp1 != std::string::npos && sp2 != std::string::npos)
                    requests_.push_back({head.substr(0, sp1), head.substr(sp1 + 1, sp2 - sp1 - 1), body});
                reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: " + std::to_string(body_.size()) +
                        "\r\nConnection: close\r\n" + headers_ + "\r\n" + body_;
            }
            if (delay_ > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(delay_.load()));
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<double> delay_{0.0};
    std::thread thread_;
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::string headers_;
    std::vector<Request> requests_;
};

// Listens and lets the system take the connections, but never reads or answers: a request
// to it hangs until the client gives up.
class SilentServer {
public:
    SilentServer() { fd_ = ListenOnLoopback(port_); }
    ~SilentServer() { ::close(fd_); }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace test_support
