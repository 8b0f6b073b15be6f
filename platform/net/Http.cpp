/*
 * Checks web requests, passes them to the platform's transport and returns their answers to the
 * main loop. Start tests an address against Http::Refusal and the unreachable prefixes, then
 * queues a failure itself or hands the request on; both ways end in Finish, which may run on any
 * thread and pushes onto the mutex-guarded queue in State(). A persistent HttpCompletions
 * component drains that queue through Http::DeliverCompleted. An engine reset advances a
 * generation number, so answers to older requests are counted off but not delivered. SplitUrl is
 * the one parser behind both the rules and the display helpers.
 */
#include "platform/net/Http.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/net/Transport.h"

namespace net {

namespace transport {
std::string TooLong(std::size_t maxBodyBytes) { return "the answer is longer than " + std::to_string(maxBodyBytes) + " bytes"; }
std::string HttpStatus(long status) { return "HTTP status " + std::to_string(status); }
std::string TimedOut(float seconds) {
    const long ms = static_cast<long>(seconds * 1000.0f);
    return "timed out after " + std::to_string(ms) + " milliseconds";
}
}  // namespace transport

namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// An absolute address split into the parts the rules read: scheme://[user[:password]@]host
// [:port][/path][?query][#fragment]. The scheme comes lower-cased and the path is "/" when
// empty. Not an address: no scheme, no host, a bad port, spaces or control characters.
struct UrlParts {
    bool ok = false;
    bool userInfo = false;
    std::string scheme, host, port, path, query;
};
// Fields fill in as the scan goes and ok is set only at the end, so a rejected address may leave
// parts behind; check ok before reading them.
UrlParts SplitUrl(const std::string& url) {
    UrlParts u;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return u;
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0 || !IsAsciiAlpha(url[0])) return u;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return u;
        u.scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const std::size_t authorityStart = colon + 3;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // Cuts at the last '@', so one inside a password cannot leave part of the password in the
    // host.
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
        u.userInfo = true;
        authority.erase(0, at + 1);
    }
    std::string hostPort = authority;
    // A bracketed IPv6 host contains colons itself, so the port is looked for only after the ']'.
    // The brackets stay in the host.
    if (!hostPort.empty() && hostPort[0] == '[') {
        const std::size_t close = hostPort.find(']');
        if (close == std::string::npos) return u;
        u.host = hostPort.substr(0, close + 1);
        hostPort.erase(0, close + 1);
        if (!hostPort.empty() && hostPort[0] != ':') return u;
        if (!hostPort.empty()) u.port = hostPort.substr(1);
    } else {
        const std::size_t portColon = hostPort.find(':');
        u.host = hostPort.substr(0, portColon);
        if (portColon != std::string::npos) u.port = hostPort.substr(portColon + 1);
    }
    if (u.host.empty()) return u;
    // At most five digits reach std::stoi, which therefore cannot overflow: 65535 passes, 65536 is
    // rejected. An empty port, as after a bare trailing colon, is accepted.
    if (!u.port.empty()) {
        if (u.port.size() > 5) return u;
        for (const char c : u.port)
            if (!IsAsciiDigit(c)) return u;
        if (std::stoi(u.port) > 65535) return u;
    }
    std::size_t at = authorityEnd;
    const std::size_t pathEnd = std::min(url.find_first_of("?#", at), url.size());
    u.path = url.substr(at, pathEnd - at);
    if (u.path.empty()) u.path = "/";
    at = pathEnd;
    if (at < url.size() && url[at] == '?') {
        const std::size_t queryEnd = std::min(url.find('#', at), url.size());
        u.query = url.substr(at + 1, queryEnd - at - 1);
    }
    u.ok = true;
    return u;
}

}  // namespace

namespace {

struct Finished {
    std::uint64_t generation;
    Completion done;
    Response response;
};

// State shared with the workers; it lives as long as the process so a late worker never
// writes into freed memory.
struct Shared {
    std::mutex mutex;
    std::deque<Finished> finished;
    // Advanced on each engine reset; a completion runs only if its result still carries the
    // current value.
    std::atomic<std::uint64_t> generation{1};
    std::atomic<std::size_t> pending{0};
};
Shared& State() {
    static Shared* s = new Shared();
    return *s;
}

std::atomic<bool> reachable{true};

std::mutex unreachableMutex;
std::set<std::string> unreachablePrefixes;

// Runs the arrived completions once per frame, on the main loop.
class HttpCompletions : public engine::Component {
public:
    void Update() override { Http::DeliverCompleted(); }
};
engine::Ref<HttpCompletions> completionsHost;

// The static initialiser subscribes to the reset once per process; the host itself is made again
// by the first request after a reset.
void EnsureHost() {
    static const bool hooked = [] {
        engine::Engine::onReset().Subscribe([] {
            completionsHost.reset();
            State().generation.fetch_add(1);  // a fresh world hears nothing of older requests
        });
        return true;
    }();
    (void)hooked;
    if (completionsHost) return;
    engine::Object* o = engine::Object::Create("HttpCompletions");
    engine::DontDestroyOnLoad(o);
    completionsHost = o->AddComponent<HttpCompletions>();
}

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]" || host == "::1";
}

struct Parsed {
    std::string scheme, host;
    bool ok = false;
};
Parsed Parse(const std::string& url) {
    Parsed p;
    const UrlParts u = SplitUrl(url);
    if (!u.ok) return p;
    p.scheme = u.scheme;
    p.host = u.host;
    p.ok = true;
    return p;
}

// Called from worker threads as well as the main loop, so it only stores the result; the
// completion must not run here.
void Finish(std::uint64_t generation, Completion done, Response response) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.finished.push_back({generation, std::move(done), std::move(response)});
}

}  // namespace

namespace {

struct Address {
    bool ok = false;
    bool userInfo = false;
    std::string display;  // scheme://host[:port]/path
    std::string query;
};
// The display text is rebuilt from the parsed parts, which leaves out user information, query and
// fragment. An invalid address yields the defaults, so HasUserInfo answers false for it.
Address ParseAddress(const std::string& url) {
    Address a;
    const UrlParts u = SplitUrl(url);
    if (!u.ok) return a;
    a.ok = true;
    a.userInfo = u.userInfo;
    a.display = u.scheme + "://" + u.host + (u.port.empty() ? "" : ":" + u.port) + u.path;
    a.query = u.query;
    return a;
}

}  // namespace

bool HasUserInfo(const std::string& url) { return ParseAddress(url).userInfo; }

std::string DisplayAddress(const std::string& url) {
    const Address a = ParseAddress(url);
    return a.ok ? a.display : "";
}

// Walks the query item by item: a=1&b&c=2 becomes a=***&***&c=***. Only the first '=' splits an
// item, so a value that holds another '=' is hidden whole.
std::string RedactedAddress(const std::string& url) {
    const Address a = ParseAddress(url);
    if (!a.ok) return "";
    std::string out = a.display;
    if (a.query.empty()) return out;
    out += '?';
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = std::min(a.query.find('&', at), a.query.size());
        const std::string item = a.query.substr(at, end - at);
        const std::size_t eq = item.find('=');
        out += eq == std::string::npos ? std::string("***") : item.substr(0, eq) + "=***";  // a bare item may be a key too
        if (end == a.query.size()) break;
        out += '&';
        at = end + 1;
    }
    return out;
}

// SplitUrl has already lower-cased the scheme, so plain comparisons are enough. This judges the
// first address only; redirects are up to the transport.
std::string Http::Refusal(const std::string& url) {
    const Parsed p = Parse(url);
    if (!p.ok) return "not a valid address";
    if (p.scheme == "https") return "";
    if (p.scheme == "http" && IsLoopbackHost(p.host)) return "";
    if (p.scheme == "http") return "plain HTTP is refused for a non-loopback host";
    return "only HTTPS addresses are requested";
}

namespace {

void Start(const std::string& url, std::optional<std::string> body, std::string contentType, Completion done,
           RequestOptions options) {
    EnsureHost();
    Shared& s = State();
    const std::uint64_t generation = s.generation.load();
    // Counted before either path can queue a result, so the decrement in DeliverCompleted cannot
    // come first and wrap the unsigned count.
    s.pending.fetch_add(1);
    std::string refusal = Http::Refusal(url);
    if (refusal.empty() && Http::IsUnreachable(url)) refusal = "the server cannot be reached (switched off for testing)";
    // A refusal goes through the queue as well, so the caller's completion never runs inside Get
    // or Post.
    if (!refusal.empty()) {
        Response r;
        r.error = refusal;
        Finish(generation, std::move(done), std::move(r));
        return;
    }
    transport::Request request{url, options, Parse(url).scheme == "http", std::move(body), std::move(contentType)};
    transport::Start(std::move(request), [generation, done = std::move(done)](Response r) mutable {
        Finish(generation, std::move(done), std::move(r));
    });
}

}  // namespace

void Http::Get(const std::string& url, Completion done, RequestOptions options) {
    Start(url, std::nullopt, "", std::move(done), options);
}

void Http::Post(const std::string& url, std::string body, std::string contentType, Completion done, RequestOptions options) {
    // An empty body still makes a POST: the optional holds a value, and only nullopt means GET.
    Start(url, std::move(body), std::move(contentType), std::move(done), options);
}

void Http::SetUnreachable(const std::string& prefix, bool unreachable) {
    if (prefix.empty()) return;  // would match every address
    std::lock_guard lock(unreachableMutex);
    if (unreachable)
        unreachablePrefixes.insert(prefix);
    else
        unreachablePrefixes.erase(prefix);
}

// Calling rfind with position 0 tests for a prefix without scanning further. The match is on the
// raw text, so letter case must agree with the URL as given.
bool Http::IsUnreachable(const std::string& url) {
    std::lock_guard lock(unreachableMutex);
    for (const std::string& p : unreachablePrefixes)
        if (url.rfind(p, 0) == 0) return true;
    return false;
}

std::size_t Http::Pending() { return State().pending.load(); }

// Requests cut short still queue a failed result, so their completions run only if
// DeliverCompleted is called afterwards.
void Http::AbortAll() { transport::AbortAll(); }

// Keeps going until the queue is empty, so results that arrive meanwhile are handled in the same
// pass.
void Http::DeliverCompleted() {
    Shared& s = State();
    for (;;) {
        Finished f;
        {
            // The lock ends before the completion runs: a completion may start another request,
            // and a refused one calls Finish, which takes this same non-recursive mutex.
            std::lock_guard lock(s.mutex);
            if (s.finished.empty()) return;
            f = std::move(s.finished.front());
            s.finished.pop_front();
        }
        s.pending.fetch_sub(1);
        if (f.generation == s.generation.load() && f.done) f.done(f.response);
    }
}

std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Unsigned, so that the shift below gives an index of 0 to 15 for bytes above 0x7F too:
        // 0xC3 gives 12 and 3, written %C3.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Decodes in one pass and does not rescan its output: %2541 becomes %41, not A. With a bad or
// cut-off escape only the '%' is copied, and the scan goes on at the next character.
std::string PercentDecode(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = digit(text[i + 1]), lo = digit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool Reachability::IsReachable() { return reachable.load(); }
void Reachability::SetReachable(bool r) { reachable.store(r); }

}  // namespace net
