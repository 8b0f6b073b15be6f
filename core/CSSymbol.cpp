#include "core/CSSymbol.h"

#include <string>

#include "platform/engine/Log.h"

void CSSymbol::Awake() {
    _image = GetComponent<engine::Image>();
    _rect = engine::RectTransform::Of(gameObject());
    Index();
}

void CSSymbol::Index() {
    // A copied tile must not point into the original's index.
    curr = nullptr;
    dictionaryData.clear();
    for (const CSSymbolData& entry : data) dictionaryData[entry.type] = entry;
    const auto found = dictionaryData.find(type);
    if (found != dictionaryData.end()) curr = &found->second;
}

void CSSymbol::StartWith(CSSymbolType kind, CSCell cell_, engine::Vec2 position) {
    cell = cell_;
    gameObject()->set_localPosition(position);
    SetType(kind);
}

void CSSymbol::SetType(CSSymbolType kind) {
    if (kind == CSSymbolType::SymbolNone) {
        if (_image) _image->set_sprite(std::string());
        if (_rect) _rect->set_sizeDelta(engine::Vec2::zero());
        return;
    }
    const auto found = dictionaryData.find(kind);
    if (found == dictionaryData.end()) {
        engine::Debug::LogError("CSSymbol: no symbol data for " + std::string(ToString(kind)));
        return;
    }
    type = kind;
    if (_rect) _rect->set_pivot({0.5f, 0.5f});
    replacement = nullptr;
    curr = &found->second;
    if (_image) {
        _image->set_sprite(curr->sprite);
        _image->SetNativeSize();
    }
}

const CSRule* CSSymbol::RuleOf(CSSymbolType kind) const {
    const auto found = dictionaryData.find(kind);
    return found == dictionaryData.end() ? nullptr : &found->second.rule;
}

const CSRule& CSSymbol::Rule() const {
    static const CSRule none;
    return curr ? curr->rule : none;
}
