/*
 * Keeps the purchase list in memory and stores it as two JSON copies. Load reads both, moves
 * damaged ones aside, takes the main file if it was readable and the backup otherwise, merges
 * repeated ids and rewrites both copies when something was amiss. Its preference for the main file
 * rests on Save writing that one first. Find, Add and Remove touch only memory, so a change lasts
 * only once Save has succeeded.
 */
#include "economy/CSPurchaseJournal.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"

namespace {

CSPurchaseJournal::State ParseState(const std::string& name) {
    if (name == "pending") return CSPurchaseJournal::State::Pending;
    if (name == "crediting") return CSPurchaseJournal::State::Crediting;
    if (name == "done") return CSPurchaseJournal::State::Done;
    // ReadCopy catches this and treats the whole copy as unreadable, so an entry with an unknown
    // state is never guessed at or silently skipped.
    throw std::runtime_error("unknown state \"" + name + "\"");
}

}  // namespace

// These names must match the ones ParseState accepts, or the next Load rejects the journal that
// Save wrote.
const char* CSPurchaseJournal::StateName(State s) {
    switch (s) {
        case State::Pending: return "pending";
        case State::Crediting: return "crediting";
        case State::Done: return "done";
    }
    return "pending";
}

namespace {

// What one copy of the journal holds.
struct Copy {
    // Missing is kept apart from Unreadable because a first start has neither copy, and that is no
    // loss to report or set aside.
    enum class Status { Missing, Read, Unreadable } status = Status::Missing;
    std::vector<CSPurchaseJournal::Entry> entries;
    std::string problem;
};

Copy ReadCopy(const std::filesystem::path& file) {
    Copy copy;
    int error = 0;
    const auto text = engine::AtomicFile::Read(file, &error);
    if (!text) {
        if (error == ENOENT) return copy;
        copy.status = Copy::Status::Unreadable;
        copy.problem = engine::AtomicFile::Problem(error);
        return copy;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(*text);
        for (const nlohmann::json& e : j.at("purchases")) {
            CSPurchaseJournal::Entry entry;
            entry.transactionId = e.at("transactionId").get<std::string>();
            entry.productId = e.at("productId").get<std::string>();
            entry.state = ParseState(e.at("state").get<std::string>());
            // Balances are optional because Save leaves them out of pending entries; the other
            // three fields throw when absent.
            entry.balanceBefore = e.value("balanceBefore", 0.0f);
            entry.balanceAfter = e.value("balanceAfter", 0.0f);
            copy.entries.push_back(std::move(entry));
        }
        copy.status = Copy::Status::Read;
    } catch (const std::exception& e) {
        copy.status = Copy::Status::Unreadable;
        copy.problem = e.what();
        // Drops the entries read before the failure, so a partial list cannot pass for the full
        // journal.
        copy.entries.clear();
    }
    return copy;
}

// Moves an unreadable copy to the first free "<name>.unreadable[-N]", so that no earlier
// copy, perhaps the only record of a paid purchase, is ever replaced.
void SetAside(const std::filesystem::path& file, const std::string& problem) {
    std::string error;
    const auto aside = engine::AtomicFile::MoveAside(file, ".unreadable", &error);
    engine::Debug::LogError("Purchase journal " + file.string() + " is unreadable (" + problem + "); " +
                            (aside ? "moved to " + aside->string() : "could not move it aside: " + error));
}

// The same purchase listed more than once is credited once: its furthest state stands.
std::vector<CSPurchaseJournal::Entry> Merged(std::vector<CSPurchaseJournal::Entry> entries, const std::filesystem::path& file) {
    std::vector<CSPurchaseJournal::Entry> out;
    for (CSPurchaseJournal::Entry& e : entries) {
        if (e.transactionId.empty()) {
            engine::Debug::LogError("Purchase journal " + file.string() + ": an entry of '" + e.productId +
                                    "' has no transaction id; dropped");
            continue;
        }
        auto it = std::find_if(out.begin(), out.end(), [&](const CSPurchaseJournal::Entry& x) { return x.transactionId == e.transactionId; });
        if (it == out.end()) {
            out.push_back(std::move(e));
            continue;
        }
        engine::Debug::LogWarning("Purchase journal " + file.string() + ": transaction " + e.transactionId +
                                  " is listed more than once; kept as one purchase");
        // Compares the enumerators' order, Pending < Crediting < Done, so a new state must be
        // placed by its progress. Done followed by Pending stays Done, and on a tie the first
        // entry stays.
        if (static_cast<int>(e.state) > static_cast<int>(it->state)) *it = std::move(e);
    }
    return out;
}

}  // namespace

std::filesystem::path CSPurchaseJournal::backupFile() const {
    std::filesystem::path backup = file_;
    backup += BackupSuffix;
    return backup;
}

void CSPurchaseJournal::Load() {
    entries_.clear();
    const std::filesystem::path backup = backupFile();
    Copy main = ReadCopy(file_);
    Copy spare = ReadCopy(backup);
    // Damaged copies have to move away before the Save at the end, which writes to these same
    // paths.
    if (main.status == Copy::Status::Unreadable) SetAside(file_, main.problem);
    if (spare.status == Copy::Status::Unreadable) SetAside(backup, spare.problem);
    // The file is written first, so when both can be read it is the newer one.
    const Copy* chosen = main.status == Copy::Status::Read ? &main : spare.status == Copy::Status::Read ? &spare : nullptr;
    if (!chosen) {
        if (main.status == Copy::Status::Unreadable || spare.status == Copy::Status::Unreadable)
            engine::Debug::LogError("Purchase journal: no readable copy is left; it starts empty");
        // With both copies missing this is a plain first start: the list stays empty and nothing
        // is written.
        return;
    }
    // Merged works on its own copy of the list, so chosen->entries keeps its size for the test
    // below. Each dropped or merged entry shortens the result, so a differing size shows that the
    // stored copies need rewriting.
    entries_ = Merged(chosen->entries, chosen == &main ? file_ : backup);
    if (chosen == &spare && main.status == Copy::Status::Unreadable)
        engine::Debug::LogWarning("Purchase journal restored from " + backup.string());
    // Both copies hold the journal again before anything is credited from it.
    if (main.status != Copy::Status::Read || spare.status != Copy::Status::Read || entries_.size() != chosen->entries.size())
        Save();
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
    // Both copies get the same text. If the first write fails, the && skips the second, and the
    // backup keeps its previous content.
    const std::string text = nlohmann::json{{"purchases", list}}.dump(2) + "\n";
    // The backup follows the file, never runs ahead of it: the file read first is the newest.
    return engine::AtomicFile::Write(file_, text) && engine::AtomicFile::Write(backupFile(), text);
}

// The pointer leads into the vector, so do not keep it across Add, Remove or Load.
CSPurchaseJournal::Entry* CSPurchaseJournal::Find(const std::string& transactionId) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.transactionId == transactionId; });
    return it == entries_.end() ? nullptr : &*it;
}

// Does not look for an existing entry with this id; call Find first to avoid a duplicate. The
// entry starts as Pending with zero balances, and the reference holds only until the list next
// changes.
CSPurchaseJournal::Entry& CSPurchaseJournal::Add(std::string transactionId, std::string productId) {
    entries_.push_back({std::move(transactionId), std::move(productId)});
    return entries_.back();
}

void CSPurchaseJournal::Remove(const std::string& transactionId) {
    std::erase_if(entries_, [&](const Entry& e) { return e.transactionId == transactionId; });
}
