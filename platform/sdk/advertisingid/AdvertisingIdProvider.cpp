/*
 * Answers requests for an identifier with a UUID read from the stored settings, generating and
 * storing one when none is there. The request is answered from a delayed call, which ends in
 * either the identifier or the error function, not both.
 */
#include "platform/sdk/advertisingid/AdvertisingIdProvider.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "platform/engine/Tween.h"
#include "platform/storage/Prefs.h"

namespace adid_sdk {
namespace {

LocalAdvertisingId localId;
// Not owned: an installed provider must stay alive until it is replaced.
AdvertisingIdProvider* current = &localId;

}  // namespace

AdvertisingIdProvider& AdvertisingIdProvider::Current() { return *current; }
void AdvertisingIdProvider::SetCurrent(AdvertisingIdProvider* p) { current = p ? p : &localId; }

std::string LocalAdvertisingId::NewUuid() {
    std::array<std::uint8_t, 16> b{};
    // getentropy fills up to 256 bytes in one call, on every libc we build with.
    if (::getentropy(b.data(), b.size()) != 0) throw std::runtime_error("the system's random source cannot be read");
    // Only the high four bits change: 0xAB becomes 0x4B, so the third group starts with 4.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10: 0xFF turns into 0xBF, so the fourth group starts with 8, 9, a or
    // b.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 15];
    }
    return out;
}

std::string LocalAdvertisingId::Reset() {
    const std::string id = NewUuid();
    engine::Prefs::SetString(Key, id);
    return id;
}

void LocalAdvertisingId::GetGaid(AdvertisingIdReceiver receiver) {
    engine::Tweens::delayedCall(nullptr, 0.0f, [receiver] {
        std::string id = engine::Prefs::GetString(Key, "");
        if (id.empty()) {
            // NewUuid throws before Reset stores anything, so after a failure the setting is still
            // empty and the next request tries again.
            try {
                id = Reset();
            } catch (const std::exception& e) {
                if (receiver.submitError) receiver.submitError(e.what());
                return;
            }
        }
        if (receiver.submitGaid) receiver.submitGaid(id);
    }).setIgnoreTimeScale();
}

}  // namespace adid_sdk
