#include "core/CSBigWin.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "economy/CSSoundManager.h"
#include "economy/CSUtilities.h"
#include "platform/engine/Time.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void CSBigWin::OnDestroy() { StopShower(); }

bool CSBigWin::Celebrate(float win, float totalBet) {
    const CSBigWinTier* reached = data.TierFor(win, totalBet);
    if (!reached) return false;
    StopShower();
    _tier = reached;
    _amount = win;
    _time = 0.0f;
    _nextRefresh = 0.0f;
    _stage = Stage::Counting;
    _cover.Set(true);
    if (content) content->SetActive(true);
    if (group) group->set_alpha(1.0f);
    if (title) title->set_sprite(artFolder + "/" + Lower(reached->name) + ".svg");
    ShowAmount(0.0f);
    if (shower && showerFrom) {
        engine::Object* copy = engine::Instantiate(shower, nullptr);
        copy->set_position(showerFrom->gameObject()->position());
        // Each tier rains harder than the one below it.
        if (auto* fx = copy->GetComponent<engine::ParticleEffect>()) {
            const auto step = static_cast<float>(reached - data.tiers.data());
            fx->emissionRate *= 1.0f + 0.6f * step;
        }
        _shower = copy;
    }
    if (CSSoundManager* sounds = CSSoundManager::instance) sounds->Play(Lower(reached->name) + "_win");
    return true;
}

void CSBigWin::OnTap() {
    switch (_stage) {
        case Stage::Counting: EndCount(); break;
        case Stage::Shown: Close(); break;
        default: break;
    }
}

bool CSBigWin::OnKey(const std::string& key) {
    if (!_tier) return false;
    // While up it takes every key, so Space cannot spin the machine under it.
    if (key == "space") OnTap();
    return true;
}

void CSBigWin::Update() {
    if (_stage == Stage::Hidden) return;
    const float dt = engine::Time::deltaTime();
    _time += dt;
    // The rays breathe (a turning picture would cost a frame more than the rest of the screen).
    if (rays) rays->set_color(rays->color().WithAlpha(0.7f + 0.3f * std::sin(_time * 4.0f)));
    switch (_stage) {
        case Stage::Counting: {
            const float t = _tier->seconds > 0.0f ? std::min(1.0f, _time / _tier->seconds) : 1.0f;
            if (t >= 1.0f) {
                EndCount();
            } else {
                // Fast at first, slowing down towards the full amount; the label takes a new
                // number kRefresh times a second (each new text is drawn anew).
                if (_time >= _nextRefresh) {
                    _nextRefresh = _time + 1.0f / kRefresh;
                    ShowAmount(_amount * (1.0f - (1.0f - t) * (1.0f - t)));
                }
            }
            break;
        }
        case Stage::Shown:
            if (_time >= kLinger) Close();
            break;
        case Stage::Closing:
            if (group) group->set_alpha(std::max(0.0f, 1.0f - _time / kFade));
            if (_time >= kFade) Hide();
            break;
        case Stage::Hidden: break;
    }
}

void CSBigWin::ShowAmount(float value) {
    // Whole coins while counting; the label ends on the exact amount.
    _shown = value;
    const std::string text = CSUtilities::FormatNumber(value < _amount ? std::floor(value) : _amount);
    if (amountLabel) amountLabel->set_text(text);
    if (amountShadow) amountShadow->set_text(text);
}

void CSBigWin::EndCount() {
    ShowAmount(_amount);
    _stage = Stage::Shown;
    _time = 0.0f;
}

void CSBigWin::Close() {
    _stage = Stage::Closing;
    _time = 0.0f;
    StopShower();
}

void CSBigWin::Hide() {
    _stage = Stage::Hidden;
    _tier = nullptr;
    _amount = 0.0f;
    _shown = 0.0f;
    if (content) content->SetActive(false);
    _cover.Set(false);
}

void CSBigWin::StopShower() {
    if (!_shower) return;
    // The coins in the air finish their fall; the effect removes itself after the last.
    if (auto* fx = _shower->GetComponent<engine::ParticleEffect>()) fx->Stop();
    _shower = nullptr;
}
