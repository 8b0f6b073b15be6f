#pragma once
// Web requests for the services (GET, and POST of a body): each runs on a worker thread and
// its completion is handed back to the main loop (run during a frame, never on the worker).
//
// Only HTTPS goes out: certificates and host names are checked, redirects may lead to HTTPS
// only, and plain HTTP is accepted for a loopback address alone (local test servers).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace net {

struct Response {
    bool ok = false;     // transport succeeded and the status is below 400
    long status = 0;     // HTTP status, 0 when no answer came
    std::string body;
    std::string error;   // why it failed; empty when ok
};

struct RequestOptions {
    float timeoutSeconds = 10.0f;
    std::size_t maxBodyBytes = 1 << 20;  // a longer answer is a failure
};

using Completion = std::function<void(const Response&)>;

class Http {
public:
    // Starts a GET of `url`; `done` runs on the main loop in a later frame. A URL that may
    // not be requested fails the same way (in a later frame, with the reason).
    static void Get(const std::string& url, Completion done, RequestOptions options = {});
    // Starts a POST of `body`, sent with the given content type, under the same rules as Get.
    static void Post(const std::string& url, std::string body, std::string contentType, Completion done,
                     RequestOptions options = {});

    // Why `url` may not be requested ("" when it may): not https, or http to a non-loopback host.
    static std::string Refusal(const std::string& url);

    // Requests started whose completion has not run yet.
    static std::size_t Pending();

    // Cuts short every transfer in flight and waits for its worker to end: the game calls it
    // as it quits, so that a server that never answers cannot hold the exit for the length of
    // a timeout. Those requests fail ("cut short: the game is quitting"); later ones run as usual.
    static void AbortAll();

    // Runs the completions that arrived; the hidden host calls it once per frame.
    static void DeliverCompleted();

    // QA: requests to addresses that begin with `prefix` fail as unreachable (in a later frame,
    // nothing leaves the machine) until switched back.
    static void SetUnreachable(const std::string& prefix, bool unreachable);
    static bool IsUnreachable(const std::string& url);
};

// Whether `url` names a user (with or without a password) before its host.
bool HasUserInfo(const std::string& url);
// The address as the player may see it: scheme, host, port and path only; never the user
// information, the query or the fragment, which may hold credentials or keys. "" when `url`
// is not a valid address.
std::string DisplayAddress(const std::string& url);
// The address fit for a log line: the display address, then the query with its names kept
// and every value (and every item without a name) replaced by "***".
std::string RedactedAddress(const std::string& url);

// RFC 3986 percent-encoding: everything but A-Z a-z 0-9 - . _ ~ becomes %XX (UTF-8 bytes).
std::string PercentEncode(std::string_view text);
// The inverse; "+" stays "+". A malformed escape is kept as it stands.
std::string PercentDecode(std::string_view text);

// Whether the network can be reached. The desktop has no reachability probe: it counts as
// reachable unless QA switches it off.
class Reachability {
public:
    static bool IsReachable();
    static void SetReachable(bool reachable);
};

}  // namespace net
