#include "economy/CSPurchaseJournal.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"

namespace {

CSPurchaseJournal::State ParseState(const std::string& name) {
    if (name == "pending") return CSPurchaseJournal::State::Pending;
    if (name == "crediting") return CSPurchaseJournal::State::Crediting;
    if (name == "done") return CSPurchaseJournal::State::Done;
    throw std::runtime_error("unknown state \"" + name + "\"");
}

}  // namespace

const char* CSPurchaseJournal::StateName(State s) {
    switch (s) {
        case State::Pending: return "pending";
        case State::Crediting: return "crediting";
        case State::Done: return "done";
    }
    return "pending";
}

void CSPurchaseJournal::Load() {
    entries_.clear();
    const auto text = engine::AtomicFile::Read(file_);
    if (!text) return;
    try {
        const nlohmann::json j = nlohmann::json::parse(*text);
        for (const nlohmann::json& e : j.at("purchases")) {
            Entry entry;
            entry.transactionId = e.at("transactionId").get<std::string>();
            entry.productId = e.at("productId").get<std::string>();
            entry.state = ParseState(e.at("state").get<std::string>());
            entry.balanceBefore = e.value("balanceBefore", 0.0f);
            entry.balanceAfter = e.value("balanceAfter", 0.0f);
            entries_.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {
        std::filesystem::path aside = file_;
        aside += ".unreadable";
        std::error_code ec;
        std::filesystem::rename(file_, aside, ec);
        engine::Debug::LogError("Purchase journal " + file_.string() + " is unreadable (" + e.what() + "); moved to " +
                                aside.string());
        entries_.clear();
    }
}

bool CSPurchaseJournal::Save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : entries_) {
        nlohmann::json j = {{"transactionId", e.transactionId}, {"productId", e.productId}, {"state", StateName(e.state)}};
        if (e.state != State::Pending) {
            j["balanceBefore"] = e.balanceBefore;
            j["balanceAfter"] = e.balanceAfter;
        }
        list.push_back(std::move(j));
    }
    return engine::AtomicFile::Write(file_, nlohmann::json{{"purchases", list}}.dump(2) + "\n");
}

CSPurchaseJournal::Entry* CSPurchaseJournal::Find(const std::string& transactionId) {
    auto it = std::ranges::find(entries_, transactionId, &Entry::transactionId);
    return it == entries_.end() ? nullptr : &*it;
}

CSPurchaseJournal::Entry& CSPurchaseJournal::Add(std::string transactionId, std::string productId) {
    entries_.push_back({std::move(transactionId), std::move(productId)});
    return entries_.back();
}

void CSPurchaseJournal::Remove(const std::string& transactionId) {
    std::erase_if(entries_, [&](const Entry& e) { return e.transactionId == transactionId; });
}
