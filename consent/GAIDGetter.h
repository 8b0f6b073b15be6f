#pragma once
// Obtains the advertising identifier and runs the work that needs it once it is known. A
// failed lookup (or an empty answer) is retried every 5 s; one request at a time, and none
// during the wait. The identifier itself is never written to the log: lines built from text
// that may hold it go through Mask().
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "services/SingletonMono.h"

class GAIDGetter : public SingletonMono<GAIDGetter> {
public:
    static constexpr float RETRY_SECONDS = 5.0f;

    static bool isGaidSet() { return _isGaidSet; }
    static const std::string& gaid() { return _gaid; }
    static void ExecuteOnGaid(std::function<void()> task);
    static void ExecuteOnGaid(std::function<void(const std::string&)> task);
    // Takes a new identifier (the settings' reset).
    static void Replace(const std::string& gaid);
    // `text` with every identifier this run has held (the ones before a reset too), as it
    // stands or percent-encoded, replaced by "<advertising id>".
    static std::string Mask(std::string text);

    void AwakeSingleton() override;
    void _RetrieveGaid();
    void SubmitGaid(const std::string& value);
    void SubmitError(const std::string& errorMessage);

    static bool isRetrieving() { return _isGaidRetrieving; }
    static bool isWaitingRetry() { return _isWaitingRetry; }

private:
    static void CheckTasksExec();
    static void Log(const std::string& msg);
    static void HookReset();
    static void Remember(const std::string& gaid);

    static inline bool _isGaidSet = false;
    static inline bool _isGaidRetrieving = false;
    static inline bool _isWaitingRetry = false;
    static inline std::string _gaid;
    static inline std::deque<std::function<void()>> _q;
    static inline std::vector<std::string> _heldIds;
};
