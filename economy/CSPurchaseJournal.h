#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The game's record of every delivered purchase, "purchases.json" in the data folder,
// rewritten atomically on every change. A purchase is written as pending when the store
// delivers it, as crediting (with the balance before and after) just before the coins are
// saved, and as done once they are. After a crash the saved balance tells which side of
// the save the process died on, so a purchase is credited exactly once.
//
// The journal is what stops a delivered purchase from being credited again, so it is kept
// twice: every save writes "purchases.json", then the same content to "purchases.json.backup".
// A copy that cannot be read (damaged, not a regular file) is set aside under a name of its
// own and the other copy decides; only when both are lost does the journal start empty.
class CSPurchaseJournal {
public:
    static constexpr const char* FileName = "purchases.json";
    static constexpr const char* BackupSuffix = ".backup";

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

    // Reads the journal from the file, or from its backup when the file is missing or
    // unreadable. An unreadable copy is moved aside to "<name>.unreadable" ("-2", "-3" ... when
    // taken), logged, and rewritten from the other. Entries without a transaction id are
    // dropped; an id listed more than once is one purchase, at the furthest state listed.
    void Load();
    // Writes the file, then its backup; true when both were written.
    bool Save() const;
    std::filesystem::path backupFile() const;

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
