#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace net {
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
    std::atomic<std::uint64_t> generation{1};
    std::atomic<std::size_t> pending{0};
};
Shared& State() {
    static Shared* s = new Shared();
    return *s;
}

// Transfers in flight, so that quitting can wake them and cut them short.
struct InFlight {
    std::mutex mutex;
    std::set<CURLM*> transfers;
    bool aborting = false;  // under `mutex`
};
InFlight& TheInFlight() {
    static InFlight* f = new InFlight();  // workers may still read it while the process ends
    return *f;
}

// Worker threads, joined when they are done and when the process ends; the transfers still
// running then are cut short first.
class Workers {
public:
    ~Workers() { AbortAndJoin(); }
    void Start(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        threads_.push_back({std::thread([work = std::move(work), done] {
                                work();
                                done->store(true);
                            }),
                            done});
    }
    // No worker starts meanwhile: a request made during it waits, then runs normally.
    void AbortAndJoin() {
        std::lock_guard lock(mutex_);
        InFlight& f = TheInFlight();
        {
            std::lock_guard flight(f.mutex);
            f.aborting = true;
            for (CURLM* m : f.transfers) curl_multi_wakeup(m);
        }
        for (auto& w : threads_)
            if (w.thread.joinable()) w.thread.join();
        threads_.clear();
        std::lock_guard flight(f.mutex);
        f.aborting = false;
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::list<Worker> threads_;
};
Workers& TheWorkers() {
    static Workers w;
    return w;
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

void InitCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    CURLU* u = curl_url();
    if (!u) return p;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            p.scheme = scheme;
            p.host = host;
            p.ok = true;
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return p;
}

struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0;  // stops the transfer
    }
    sink->body->append(data, n);
    return n;
}

// Runs one transfer to its end, or until quitting cuts it short (the second value).
std::pair<CURLcode, bool> Transfer(CURL* curl) {
    CURLM* multi = curl_multi_init();
    if (!multi) return {CURLE_OUT_OF_MEMORY, false};
    curl_multi_add_handle(multi, curl);
    InFlight& f = TheInFlight();
    bool aborted = false;
    {
        std::lock_guard lock(f.mutex);
        aborted = f.aborting;
        f.transfers.insert(multi);
    }
    CURLcode code = CURLE_OK;
    while (!aborted) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left))
                if (m->msg == CURLMSG_DONE) code = m->data.result;
            break;
        }
        {
            std::lock_guard lock(f.mutex);
            aborted = f.aborting;
        }
        // Returns on activity, on the transfer's own timers, or when quitting wakes it.
        if (!aborted) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    {
        std::lock_guard lock(f.mutex);
        f.transfers.erase(multi);
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return {code, aborted};
}

// A POST's body and content type; absent for a GET.
struct Upload {
    std::string body;
    std::string contentType;
};

Response Perform(const std::string& url, const RequestOptions& options, bool allowHttp, const std::optional<Upload>& upload) {
    Response r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "cannot start a request";
        return r;
    }
    Sink sink{&r.body, options.maxBodyBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    const long timeoutMs = static_cast<long>(options.timeoutSeconds * 1000.0f);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, allowHttp ? "https,http" : "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_slist* headers = nullptr;
    if (upload) {
        headers = curl_slist_append(headers, ("Content-Type: " + upload->contentType).c_str());
        headers = curl_slist_append(headers, "Expect:");  // the body goes at once, no 100-continue round
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload->body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, upload->body.data());
    }
    const auto [code, aborted] = Transfer(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (aborted) {
        r.error = "cut short: the game is quitting";
        return r;
    }
    if (sink.overflow) {
        r.error = "the answer is longer than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (r.status >= 400) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    return r;
}

void Finish(std::uint64_t generation, Completion done, Response response) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.finished.push_back({generation, std::move(done), std::move(response)});
}

}  // namespace

namespace {

// One part of a parsed address; "" when it is absent.
std::string Part(CURLU* u, CURLUPart part) {
    char* text = nullptr;
    std::string out;
    if (curl_url_get(u, part, &text, 0) == CURLUE_OK && text) out = text;
    curl_free(text);
    return out;
}

struct Address {
    bool ok = false;
    bool userInfo = false;
    std::string display;  // scheme://host[:port]/path
    std::string query;
};
Address ParseAddress(const std::string& url) {
    Address a;
    CURLU* u = curl_url();
    if (!u) return a;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* probe = nullptr;
        // A user or password part, even an empty one ("https://@host/", "https://:x@host/").
        for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD}) {
            if (curl_url_get(u, part, &probe, 0) == CURLUE_OK) a.userInfo = true;
            curl_free(probe);
            probe = nullptr;
        }
        const std::string scheme = Part(u, CURLUPART_SCHEME), host = Part(u, CURLUPART_HOST), port = Part(u, CURLUPART_PORT);
        a.display = scheme + "://" + host + (port.empty() ? "" : ":" + port) + Part(u, CURLUPART_PATH);
        a.query = Part(u, CURLUPART_QUERY);
        a.ok = !scheme.empty() && !host.empty();
    }
    curl_url_cleanup(u);
    return a;
}

}  // namespace

bool HasUserInfo(const std::string& url) { return ParseAddress(url).userInfo; }

std::string DisplayAddress(const std::string& url) {
    const Address a = ParseAddress(url);
    return a.ok ? a.display : "";
}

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

std::string Http::Refusal(const std::string& url) {
    const Parsed p = Parse(url);
    if (!p.ok) return "not a valid address";
    if (p.scheme == "https") return "";
    if (p.scheme == "http" && IsLoopbackHost(p.host)) return "";
    if (p.scheme == "http") return "plain HTTP is refused for a non-loopback host";
    return "only HTTPS addresses are requested";
}

namespace {

void Start(const std::string& url, std::optional<Upload> upload, Completion done, RequestOptions options) {
    EnsureHost();
    InitCurl();
    Shared& s = State();
    const std::uint64_t generation = s.generation.load();
    s.pending.fetch_add(1);
    std::string refusal = Http::Refusal(url);
    if (refusal.empty() && Http::IsUnreachable(url)) refusal = "the server cannot be reached (switched off for testing)";
    if (!refusal.empty()) {
        Response r;
        r.error = refusal;
        Finish(generation, std::move(done), std::move(r));
        return;
    }
    const bool allowHttp = Parse(url).scheme == "http";
    TheWorkers().Start([url, upload = std::move(upload), options, allowHttp, generation, done = std::move(done)]() mutable {
        Finish(generation, std::move(done), Perform(url, options, allowHttp, upload));
    });
}

}  // namespace

void Http::Get(const std::string& url, Completion done, RequestOptions options) {
    Start(url, std::nullopt, std::move(done), options);
}

void Http::Post(const std::string& url, std::string body, std::string contentType, Completion done, RequestOptions options) {
    Start(url, Upload{std::move(body), std::move(contentType)}, std::move(done), options);
}

void Http::SetUnreachable(const std::string& prefix, bool unreachable) {
    if (prefix.empty()) return;  // would match every address
    std::lock_guard lock(unreachableMutex);
    if (unreachable)
        unreachablePrefixes.insert(prefix);
    else
        unreachablePrefixes.erase(prefix);
}

bool Http::IsUnreachable(const std::string& url) {
    std::lock_guard lock(unreachableMutex);
    for (const std::string& p : unreachablePrefixes)
        if (url.rfind(p, 0) == 0) return true;
    return false;
}

std::size_t Http::Pending() { return State().pending.load(); }

void Http::AbortAll() { TheWorkers().AbortAndJoin(); }

void Http::DeliverCompleted() {
    Shared& s = State();
    for (;;) {
        Finished f;
        {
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
