#pragma once
// How a request the rules allowed reaches its server: one transport per platform (libcurl on
// a worker thread on the desktop, the browser's fetch in the browser). Http.cpp holds what
// both share: which addresses may be asked, the completion queue and the error texts.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/net/Http.h"

namespace net::transport {

struct Request {
    std::string url;
    RequestOptions options;
    bool allowHttp = false;  // plain HTTP to a loopback host
    std::optional<std::string> body;  // a POST's body; none for a GET
    std::string contentType;
};

// Carries `request` out and calls `finish` once with its answer, on any thread. `finish`
// only queues the answer; the main loop delivers it.
void Start(Request request, std::function<void(Response)> finish);

// Cuts short every transfer in flight ("cut short: the game is quitting") and, where
// transfers run on threads, waits for them to end.
void AbortAll();

// The error texts both transports give.
std::string TooLong(std::size_t maxBodyBytes);
std::string HttpStatus(long status);
std::string TimedOut(float seconds);
inline constexpr const char* kCutShort = "cut short: the game is quitting";
// A redirect to an address a redirect may not lead to (anything but HTTPS), not followed.
inline constexpr const char* kRedirectRefused = "redirected to an address that is not HTTPS";

}  // namespace net::transport
