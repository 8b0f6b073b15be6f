#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/net/Transport.h"

// The browser's transport: the page's fetch(). The browser checks certificates itself; the
// same limits as the desktop's apply here: a redirect may lead to HTTPS only, every request
// has its timeout, a longer answer than allowed is a failure. Callbacks come on the main
// thread (the only one), and are queued like the desktop's.
//
// fetch() follows redirects out of sight. The page's security policy (web/shell.html) stops a
// hop to plain HTTP off loopback before it is sent; the browser then fails the fetch as it
// fails a lost connection and tells the policy's refusal in an event of its own, just after.
// A hop to plain HTTP on loopback is let through and refused here once it has answered.
namespace net::transport {
namespace {

struct Transfer {
    RequestOptions options;
    std::function<void(Response)> finish;
};
std::map<int, Transfer>& Transfers() {
    static auto* t = new std::map<int, Transfer>();
    return *t;
}
int nextId = 1;

}  // namespace

}  // namespace net::transport

// Starts the fetch; the page calls slots_fetch_done with the outcome. `kind` of the outcome:
// 0 answered, 1 transport error (text in the body), 2 timed out, 3 too long, 4 redirected off HTTPS.
EM_JS(void, slots_fetch_start, (int id, const char* url, const char* body, int bodyLength, const char* contentType, int timeoutMs, double maxBytes), {
    const address = UTF8ToString(url);
    const init = { method: 'GET', credentials: 'omit', redirect: 'follow', cache: 'no-store' };
    if (body) {
        init.method = 'POST';
        init.body = HEAPU8.slice(body, body + bodyLength);
        init.headers = { 'Content-Type': UTF8ToString(contentType) };
    }
    const controller = new AbortController();
    init.signal = controller.signal;
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs > 0 ? timeoutMs : 1);
    Module.slotsFetches = Module.slotsFetches || {};
    Module.slotsFetches[id] = controller;
    const done = (kind, status, bytes) => {
        clearTimeout(timer);
        delete Module.slotsFetches[id];
        const n = bytes ? bytes.length : 0;
        const p = _malloc(n + 1);
        if (n) HEAPU8.set(bytes, p);
        _slots_fetch_done(id, kind, status, p, n);
        _free(p);
    };
    const text = (s) => new TextEncoder().encode(String(s));
    // Addresses the page's policy refused, for the failed fetch to find.
    const withoutFragment = (u) => { try { const x = new URL(u, location.href); x.hash = ""; return x.href; } catch (e) { return u; } };
    if (!Module.slotsPolicyRefused) {
        Module.slotsPolicyRefused = new Set();
        Module.slotsPolicyWaiting = new Set();
        document.addEventListener('securitypolicyviolation', (e) => {
            if (e.effectiveDirective !== 'connect-src') return;
            Module.slotsPolicyRefused.add(withoutFragment(e.blockedURI));
            for (const wake of Module.slotsPolicyWaiting) wake();
        });
    }
    const refusedByPolicy = (u) => new Promise((resolve) => {
        const key = withoutFragment(u);
        let timer = 0;
        const check = () => {
            if (!Module.slotsPolicyRefused.delete(key)) return false;
            clearTimeout(timer);
            Module.slotsPolicyWaiting.delete(check);
            resolve(true);
            return true;
        };
        if (check()) return;
        Module.slotsPolicyWaiting.add(check);
        timer = setTimeout(() => { Module.slotsPolicyWaiting.delete(check); resolve(false); }, 250);
    });
    fetch(address, init).then(async (response) => {
        if (response.redirected && !response.url.startsWith('https:')) {
            controller.abort();
            return done(4, 0, null);
        }
        const reader = response.body ? response.body.getReader() : null;
        const parts = [];
        let total = 0;
        while (reader) {
            const { value, done: end } = await reader.read();
            if (end) break;
            total += value.length;
            if (total > maxBytes) {
                controller.abort();
                return done(3, response.status, null);
            }
            parts.push(value);
        }
        const all = new Uint8Array(total);
        let at = 0;
        for (const part of parts) { all.set(part, at); at += part.length; }
        done(0, response.status, all);
    }).catch(async (error) => {
        if (Module.slotsFetches[id] === undefined && !timedOut) return;  // cut short: already answered
        if (!timedOut && error && error.name === 'TypeError') {
            clearTimeout(timer);
            const refused = await refusedByPolicy(address);
            if (Module.slotsFetches[id] === undefined) return;  // cut short meanwhile
            // The first address is one the policy lets through (Http's rules came first), so
            // a refusal is a redirect's; "[::1]" alone the policy cannot name.
            if (refused) return address.startsWith('http://[') ? done(1, 0, text("the page's security policy refused the request")) : done(4, 0, null);
        }
        done(timedOut ? 2 : 1, 0, timedOut ? null : text(error && error.message ? error.message : error));
    });
});

EM_JS(void, slots_fetch_abort_all, (), {
    for (const id in (Module.slotsFetches || {})) Module.slotsFetches[id].abort();
    Module.slotsFetches = {};
});

extern "C" EMSCRIPTEN_KEEPALIVE void slots_fetch_done(int id, int kind, int status, const char* bytes, int length) {
    using namespace net::transport;
    auto it = Transfers().find(id);
    if (it == Transfers().end()) return;
    Transfer t = std::move(it->second);
    Transfers().erase(it);
    net::Response r;
    r.status = status;
    const std::string data(bytes, static_cast<std::size_t>(length));
    switch (kind) {
        case 0:
            r.body = data;
            if (status >= 400)
                r.error = HttpStatus(status);
            else
                r.ok = true;
            break;
        case 2:
            r.error = TimedOut(t.options.timeoutSeconds);
            break;
        case 3:
            r.error = TooLong(t.options.maxBodyBytes);
            break;
        case 4:
            r.error = kRedirectRefused;
            break;
        default:
            r.error = data.empty() ? "the request failed" : data;
            break;
    }
    t.finish(std::move(r));
}

namespace net::transport {

void Start(Request request, std::function<void(Response)> finish) {
    const int id = nextId++;
    Transfers()[id] = Transfer{request.options, std::move(finish)};
    const long timeoutMs = static_cast<long>(request.options.timeoutSeconds * 1000.0f);
    slots_fetch_start(id, request.url.c_str(), request.body ? request.body->data() : nullptr,
                      request.body ? static_cast<int>(request.body->size()) : 0, request.contentType.c_str(),
                      static_cast<int>(timeoutMs), static_cast<double>(request.options.maxBodyBytes));
}

void AbortAll() {
    slots_fetch_abort_all();
    auto transfers = std::move(Transfers());
    Transfers().clear();
    for (auto& [id, t] : transfers) {
        Response r;
        r.error = kCutShort;
        t.finish(std::move(r));
    }
}

}  // namespace net::transport
