#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The game's record of every delivered purchase, "purchases.json" in the data folder,
// rewritten atomically on every change. A purchase is written as pending when the store
// delivers it, as crediting (with the balance before and after) just before the coins are
// saved, and as done once they are. After a crash the saved balance tells which side of
// the save the process died on, so a purchase is credited exactly once.
class CSPurchaseJournal {
public:
    static constexpr const char* FileName = "purchases.json";

    enum class State { Pending, Crediting, Done };
    // "pending", "crediting" or "done", as the journal file writes it.
    static const char* StateName(State state);
    struct Entry {
        std::string transactionId;
        std::string productId;
        State state = State::Pending;
        float balanceBefore = 0.0f;
        float balanceAfter = 0.0f;
    };

    explicit CSPurchaseJournal(std::filesystem::path file = {}) : file_(std::move(file)) {}

    // Reads the file; a missing file is an empty journal, an unreadable one is moved aside
    // (logged) and the journal starts empty.
    void Load();
    bool Save() const;

    Entry* Find(const std::string& transactionId);
    Entry& Add(std::string transactionId, std::string productId);
    void Remove(const std::string& transactionId);
    std::vector<Entry>& entries() { return entries_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::vector<Entry> entries_;
};
