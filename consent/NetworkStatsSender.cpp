/*
 * Turns scores, amounts and custom pairs into GET requests. The Submit methods encode their values
 * as a query tail for _SubmitEvent, which waits for the advertising id, puts the base address and
 * ids in front and hands the finished URL to LogEvent; SendEvent performs the request and counts
 * failures. The cooldown methods gather points in _scoreDelayed and share _timeLastSend.
 */
#include "consent/NetworkStatsSender.h"

#include <chrono>

#include "consent/GAIDGetter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/Http.h"
#include "services/FirebaseLogger.h"

namespace {

std::int64_t UtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
const char* TrueFalse(bool v) { return v ? "True" : "False"; }

}  // namespace

// Starting one cooldown in the past lets the first score through: at time 0.5 with a cooldown of
// 10, elapsed is 10.5. _cooldown must stay declared before _timeLastSend, because members are
// initialised in declaration order.
NetworkStatsSender::NetworkStatsSender() : _timeLastSend(-_cooldown) { _name = "appspot-stats-sender"; }

std::string NetworkStatsSender::AppIdentifier() const {
    return _isCustomIdentifier ? _identifierCustom : FirebaseLogger::GameId();
}

// An empty string switches back to FirebaseLogger's game id.
void NetworkStatsSender::set_AppIdentifier(const std::string& v) {
    _isCustomIdentifier = !v.empty();
    _identifierCustom = v;
    Log(_isCustomIdentifier ? "Set custom identifier: " + v : "Set default identifier: " + FirebaseLogger::GameId());
}

// The leading "&" relies on _StatsStringBase having already opened the query, so ("score", "14")
// becomes "&score=14" and parts can be joined in any order.
std::string NetworkStatsSender::_StatsStringParameter(const std::string& name, const std::string& value) {
    return "&" + net::PercentEncode(name) + "=" + net::PercentEncode(value);
}

std::string NetworkStatsSender::_StatsStringBase() const {
    return baseUrl + "progress?game_id=" + net::PercentEncode(AppIdentifier()) + "&gaid=" + net::PercentEncode(GAIDGetter::gaid());
}

bool NetworkStatsSender::CheckConditions() { return GAIDGetter::isGaidSet(); }

// The values in `parameters` are fixed at the call, but the app id is read when the callback runs,
// so a report still waiting for the advertising id takes up a later set_AppIdentifier.
void NetworkStatsSender::_SubmitEvent(const std::string& parameters) {
    if (baseUrl.empty()) {
        Log("No stats server configured: report dropped");
        return;
    }
    // The URL is built when the advertising id is known, so a report made earlier carries it too.
    engine::Ref<NetworkStatsSender> self(this);
    GAIDGetter::ExecuteOnGaid([self, parameters] {
        if (auto* s = self.get()) s->LogEvent(s->_StatsStringBase() + parameters);
    });
}

std::string NetworkStatsSender::ShownRequest(const std::string& url) {
    // The base address may carry a user or a key: only its redacted form is shown. What the
    // game appended is its own, but for the advertising id.
    std::string shown = url.rfind(baseUrl, 0) == 0 && !baseUrl.empty()
                            ? net::RedactedAddress(baseUrl) + url.substr(baseUrl.size())
                            : net::RedactedAddress(url);
    // Masking comes last and covers the whole text, since the advertising id sits in the part
    // appended after the base address.
    return GAIDGetter::Mask(std::move(shown));
}

std::string NetworkStatsSender::ShownResponse(const std::string& body) {
    // The server's words, on one line: an echo of the query must not show the advertising id,
    // and a long or multi-line answer must not flood or forge log lines.
    std::string text = GAIDGetter::Mask(body);
    const bool cut = text.size() > MaxLoggedResponse;
    if (cut) {
        // text[end] is the first byte dropped; while it is a UTF-8 continuation byte the cut moves
        // back. With a two-byte character at 199 and 200, end drops to 199 and the whole character
        // goes.
        std::size_t end = MaxLoggedResponse;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // no half character
        text.resize(end);
    }
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) out += '?';
        else out += c;
    }
    // The size is that of the answer as received, before masking and cutting.
    if (cut) out += "... (" + std::to_string(body.size()) + " bytes)";
    return out;
}

// `url` is the complete request built in _SubmitEvent; the event name plays no part. The answer
// arrives through a callback, which checks its reference first because this object may be gone by
// then.
void NetworkStatsSender::SendEvent(const std::string&, const std::string& url) {
    Log("RequestString = " + ShownRequest(url));
    Log("Send Request ");
    ++_sent;
    net::RequestOptions o;
    o.timeoutSeconds = requestTimeoutSeconds;
    engine::Ref<NetworkStatsSender> self(this);
    net::Http::Get(url, [self](const net::Response& r) {
        auto* s = self.get();
        if (!s) return;
        if (!r.ok) {
            ++s->_failed;
            s->Log("= Request Error: " + GAIDGetter::Mask(r.error));
        } else {
            s->Log("= Request responce: " + ShownResponse(r.body));
        }
    }, o);
    Log("Send Request SENDED");
}

void NetworkStatsSender::SubmitScore(int score, bool isNewRecord) {
    _SubmitEvent(_StatsStringParameter("score", std::to_string(GetScoreMultiplied(score))) +
                 _StatsStringParameter("is_new_record", TrueFalse(isNewRecord)));
}
// Unlike a score, an amount is sent without the multiplier.
void NetworkStatsSender::SubmitAmount(int amount, bool isNewRecord) {
    _SubmitEvent(_StatsStringParameter("amount", std::to_string(amount)) + _StatsStringParameter("is_new_record", TrueFalse(isNewRecord)));
}
void NetworkStatsSender::SubmitScoreAmount(int score, int amount, bool isNewRecord) {
    _SubmitEvent(_StatsStringParameter("score", std::to_string(GetScoreMultiplied(score))) +
                 _StatsStringParameter("amount", std::to_string(amount)) + _StatsStringParameter("is_new_record", TrueFalse(isNewRecord)));
}
void NetworkStatsSender::SubmitCustomStats(const std::vector<std::pair<std::string, std::string>>& stats, bool isNewRecord) {
    std::string p;
    for (const auto& [k, v] : stats) p += _StatsStringParameter(k, v);
    _SubmitEvent(p + _StatsStringParameter("is_new_record", TrueFalse(isNewRecord)));
}

// Adds the points to the held total and sends the total once more than _cooldown seconds have
// passed. With a cooldown of 10 and a send at 20, 3 points at 24 are held and 4 more at 31 send 7.
// With _isIgnoreOnCooldown the 3 are discarded instead, and 4 are sent.
void NetworkStatsSender::SubmitScoreCooldown(int score, bool isNewRecord) {
    _scoreDelayed += score;
    const float elapsed = engine::Time::time() - _timeLastSend;
    if (elapsed > _cooldown) {
        Log("SubmitScoreCooldown " + std::to_string(_scoreDelayed));
        _timeLastSend = engine::Time::time();
        SubmitScore(_scoreDelayed, isNewRecord);
        _scoreDelayed = 0;
    } else if (!_isIgnoreOnCooldown) {
        Log("Not submit - cooldown: " + std::to_string(elapsed) + " delayed: " + std::to_string(_scoreDelayed));
    } else {
        Log("Not submit - cooldown: " + std::to_string(elapsed));
        _scoreDelayed = 0;
    }
}

// Sends the held points without waiting, and restarts the cooldown even when there are none to
// send.
void NetworkStatsSender::SubmitScoreCooldownForced(bool isNewRecord) {
    Log("Force SubmitScoreCooldown " + std::to_string(_scoreDelayed));
    _timeLastSend = engine::Time::time();
    if (_scoreDelayed > 0) {
        SubmitScore(_scoreDelayed, isNewRecord);
        _scoreDelayed = 0;
    }
}

void NetworkStatsSender::SubmitScoreAmountCooldownForced(int amount, bool isNewRecord) {
    Log("Force SubmitScoreCooldown " + std::to_string(_scoreDelayed));
    _timeLastSend = engine::Time::time();
    if (_scoreDelayed > 0) {
        SubmitScoreAmount(_scoreDelayed, amount, isNewRecord);
        _scoreDelayed = 0;
    }
}

void NetworkStatsSender::SetScoreMultiplier(int multiplier, int seconds) {
    _multiplierDuration = seconds;
    _scoreMultiplier = multiplier;
    _multiplierStartsTime = UtcSeconds();
    _isMultiplierSet = true;
}
// Clearing the flag cancels a running time limit, so this multiplier stays until another is set.
void NetworkStatsSender::SetScoreMultiplier(int multiplier) {
    _isMultiplierSet = false;
    _scoreMultiplier = multiplier;
}

void NetworkStatsSender::CheckMultiplierDuration() {
    // Expiry is noticed only when a score is multiplied; no timer runs. The last second still
    // counts: started at 1000 for 60 seconds, the multiplier holds at 1060 and returns to 1 from
    // 1061.
    if (_isMultiplierSet && UtcSeconds() > _multiplierStartsTime + _multiplierDuration) {
        _isMultiplierSet = false;
        _scoreMultiplier = 1;
    }
}

int NetworkStatsSender::GetScoreMultiplied(int score) {
    Log("SCORE " + std::to_string(score) + " MULT " + std::to_string(_scoreMultiplier));
    CheckMultiplierDuration();
    // Multiplied as unsigned because signed overflow is undefined behaviour, while unsigned
    // arithmetic wraps.
    return static_cast<int>(static_cast<std::uint32_t>(score) * static_cast<std::uint32_t>(_scoreMultiplier));
}
