#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Named float and texture properties that a drawn element carries for its shader-like
// effects: "_ShineLocation" / "_ShineWidth" drive the renderer's shine sweep, "_MainTex"
// replaces the picture of a particle effect. Shared by pointer so that two elements can use
// the same material, as an authored scene would.
class Material {
public:
    explicit Material(std::string name = "Default") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property, float fallback = 0.0f) const;
    bool HasFloat(const std::string& property) const;
    // Sprite path relative to the asset root; empty clears the property.
    void SetTexture(const std::string& property, std::string sprite);
    const std::string& GetTexture(const std::string& property) const;  // empty when unset

    // Bumped on every change, so a renderer can tell whether its cached look is stale.
    unsigned version() const { return version_; }

private:
    std::string name_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, std::string>> textures_;
    unsigned version_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
