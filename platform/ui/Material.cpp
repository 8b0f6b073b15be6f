/*
 * Stores properties in two lists searched by exact name; setters overwrite an entry or append one,
 * so a name occurs once per list.
 */
#include "platform/ui/Material.h"

namespace engine {

void Material::SetFloat(const std::string& property, float value) {
    // Counts calls, not differences: setting the same value again also makes a cached look stale.
    ++version_;
    for (auto& [name, v] : floats_)
        if (name == property) {
            v = value;
            return;
        }
    floats_.emplace_back(property, value);
}

float Material::GetFloat(const std::string& property, float fallback) const {
    for (const auto& [name, v] : floats_)
        if (name == property) return v;
    return fallback;
}

bool Material::HasFloat(const std::string& property) const {
    for (const auto& entry : floats_)
        if (entry.first == property) return true;
    return false;
}

void Material::SetTexture(const std::string& property, std::string sprite) {
    ++version_;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->first == property) {
            if (sprite.empty())
                textures_.erase(it);
            else
                it->second = std::move(sprite);
            // Leaving at once is required after an erase, which invalidates the iterator.
            return;
        }
    if (!sprite.empty()) textures_.emplace_back(property, std::move(sprite));
}

const std::string& Material::GetTexture(const std::string& property) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    for (const auto& [name, sprite] : textures_)
        if (name == property) return sprite;
    return none;
}

}  // namespace engine
