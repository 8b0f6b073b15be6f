#include <curl/curl.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/net/Transport.h"

// The desktop's transport: libcurl, one worker thread a request. Certificates and host names
// are checked, redirects lead to HTTPS only, and every transfer has its timeout.
namespace net::transport {
namespace {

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

void InitCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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

Response Perform(const Request& request) {
    const std::string& url = request.url;
    const RequestOptions& options = request.options;
    const bool allowHttp = request.allowHttp;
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
    if (request.body) {
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
        headers = curl_slist_append(headers, "Expect:");  // the body goes at once, no 100-continue round
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
    }
    const auto [code, aborted] = Transfer(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (aborted) {
        r.error = kCutShort;
        return r;
    }
    if (sink.overflow) {
        r.error = TooLong(options.maxBodyBytes);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = TimedOut(options.timeoutSeconds);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && r.status >= 300 && r.status < 400) {
        r.error = kRedirectRefused;  // the first address's scheme is allowed: only a redirect leads off it
    } else if (code != CURLE_OK) {
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (r.status >= 400) {
        r.error = HttpStatus(r.status);
    } else {
        r.ok = true;
    }
    return r;
}

}  // namespace

void Start(Request request, std::function<void(Response)> finish) {
    InitCurl();
    TheWorkers().Start([request = std::move(request), finish = std::move(finish)] { finish(Perform(request)); });
}

void AbortAll() { TheWorkers().AbortAndJoin(); }

}  // namespace net::transport
