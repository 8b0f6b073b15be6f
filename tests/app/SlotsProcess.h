#pragma once
// Runs the game binary as a child process for end-to-end tests.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace slots_test {

inline const char* kBinary = SLOTS_APP_BINARY;

// A fresh folder under the system's temp folder, removed afterwards. A folder that cannot be
// made (a full disk) fails the test with the system's reason, thrown out of the test body.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slots_app_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The environment of this process without the named variables.
inline std::vector<std::string> EnvironmentWithout(const std::set<std::string>& drop) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!drop.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    return env;
}

// Starts the binary with `args`; stdin and stdout are pipes when `pipes` is set, otherwise
// stdin is empty and stdout goes to `stdoutFile`; stderr always goes to `stderrFile`.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int* toChild, int* fromChild,
                   const std::filesystem::path& stdoutFile, const std::filesystem::path& stderrFile) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    const bool pipes = toChild && fromChild;
    if (pipes && (pipe(in) != 0 || pipe(out) != 0)) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (pipes) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
        } else {
            const int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, STDIN_FILENO);
            const int o = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, STDOUT_FILENO);
        }
        const int e = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(e, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(kBinary)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& v : env) envp.push_back(const_cast<char*>(v.c_str()));
        envp.push_back(nullptr);
        execve(kBinary, argv.data(), envp.data());
        _exit(127);
    }
    if (pipes) {
        close(in[0]);
        close(out[1]);
        *toChild = in[1];
        *fromChild = out[0];
    }
    return pid;
}

inline int WaitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the binary to its end with no input. Without --data-dir it gets a data folder of its
// own (XDG_DATA_HOME in its temp folder): runs side by side must not share the user's.
inline RunResult Run(const std::vector<std::string>& args, const std::set<std::string>& unset = {}) {
    TempDir dir;
    std::set<std::string> drop = unset;
    drop.insert("XDG_DATA_HOME");
    std::vector<std::string> env = EnvironmentWithout(drop);
    env.push_back("XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    const pid_t pid = Spawn(args, env, nullptr, nullptr, dir.path() / "out", dir.path() / "err");
    RunResult r;
    r.exitCode = WaitExit(pid);
    r.out = ReadFile(dir.path() / "out");
    r.err = ReadFile(dir.path() / "err");
    return r;
}

// The game under the automation driver: one request line out, one answer line back.
class Driver {
public:
    explicit Driver(std::vector<std::string> extraArgs = {}) {
        signal(SIGPIPE, SIG_IGN);  // a dead child must fail the test, not kill it
        std::vector<std::string> args{"--automation", "--headless", "--data-dir", (dir_.path() / "data").string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        pid_ = Spawn(args, EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"}), &toChild_, &fromChild_, {}, dir_.path() / "stderr");
    }
    ~Driver() {
        if (toChild_ >= 0) close(toChild_);
        if (pid_ > 0 && !exited_) WaitExit(pid_);
        if (fromChild_ >= 0) close(fromChild_);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Sends one raw line and returns the answer line ("" when the driver closed its output).
    std::string RawRequest(const std::string& line) {
        const std::string data = line + "\n";
        if (write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size())) return "";
        return ReadLine();
    }
    nlohmann::json Send(const nlohmann::json& request) {
        const std::string answer = RawRequest(request.dump());
        return answer.empty() ? nlohmann::json() : nlohmann::json::parse(answer);
    }
    std::string ReadLine() {
        std::string line;
        while (true) {
            if (auto pos = buffer_.find('\n'); pos != std::string::npos) {
                line = buffer_.substr(0, pos);
                buffer_.erase(0, pos + 1);
                return line;
            }
            char chunk[4096];
            const ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) {
                line = std::move(buffer_);
                buffer_.clear();
                return line;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Closes the driver's input; returns everything it still wrote and its exit code.
    int Finish(std::string* rest = nullptr) {
        close(toChild_);
        toChild_ = -1;
        std::string all = buffer_;
        char chunk[4096];
        ssize_t n;
        while ((n = read(fromChild_, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<std::size_t>(n));
        if (rest) *rest = all;
        exited_ = true;
        return WaitExit(pid_);
    }
    // Sends a request and reads no answer (for a request the game never gets to answer).
    bool Post(const nlohmann::json& request) {
        const std::string data = request.dump() + "\n";
        return write(toChild_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    }
    pid_t pid() const { return pid_; }
    // After the test has reaped the process itself (a kill).
    void MarkExited() { exited_ = true; }
    std::string stderrText() const { return ReadFile(dir_.path() / "stderr"); }
    const std::filesystem::path& dir() const { return dir_.path(); }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

// Width and height from a PNG's IHDR chunk; {0, 0} when the file is not a PNG.
inline std::pair<int, int> PngSize(const std::filesystem::path& path) {
    const std::string b = ReadFile(path);
    static const char sig[] = "\x89PNG\r\n\x1a\n";
    if (b.size() < 24 || b.compare(0, 8, sig, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(b[at]) << 24 | static_cast<unsigned char>(b[at + 1]) << 16 |
                                static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]));
    };
    return {be32(16), be32(20)};
}

// Sends a request that must succeed; a failure is reported with the game's stderr.
inline nlohmann::json Ok(Driver& d, const nlohmann::json& request) {
    nlohmann::json a = d.Send(request);
    EXPECT_EQ(a.value("ok", false), true) << request.dump() << " -> " << a.dump() << "\n" << d.stderrText();
    return a;
}
inline nlohmann::json State(Driver& d) { return Ok(d, {{"cmd", "state"}})["state"]; }
// The coins the machine's label comes to rest on: the bank less the rewards already banked
// that wait for their alert's Collect.
inline double ShownCoins(const nlohmann::json& state) {
    return state.value("coins", 0.0) - state.value("heldCoins", 0.0);
}
inline nlohmann::json Find(Driver& d, const std::string& path) { return Ok(d, {{"cmd", "find"}, {"path", path}})["object"]; }

// The plain driver commands most end-to-end tests use. They sit in their own namespace, taken
// in by a using-declaration, so a test that keeps a Step of its own (answering the time or the
// state) is not made ambiguous by argument-dependent lookup.
namespace commands {
inline void Step(Driver& d, double seconds) { Ok(d, {{"cmd", "step"}, {"seconds", seconds}}); }
inline void Load(Driver& d, const std::string& scene) { Ok(d, {{"cmd", "load"}, {"scene", scene}}); }
inline void Advance(Driver& d, double seconds) { Ok(d, {{"cmd", "clock"}, {"advance", seconds}}); }
}  // namespace commands

// Waiting for the game's worker threads (web requests, the services' start-up check) while
// driving it. Game time passes in a few real milliseconds under the driver, so a worker may
// not have answered after any number of stepped frames: wait for what the test checks instead.
// Each helper steps `stepSeconds` of game time between looks and gives the worker real time in
// between; after `realSeconds` of wall time it fails the test with `what`, the last state and
// the game's stderr.
struct Wait {
    double stepSeconds = 0.05;
    double realSeconds = 30.0;
};

// Steps until `done` holds (it may look at anything: a loopback server, a file). Answers
// whether it did.
inline bool StepUntil(Driver& d, const std::function<bool()>& done, const std::string& what, Wait wait = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait.realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "waited " << wait.realSeconds << " s of real time for " << what << "; the game's state: "
                          << d.Send({{"cmd", "state"}}).dump() << "\n" << d.stderrText();
            return false;
        }
        const nlohmann::json a = d.Send({{"cmd", "step"}, {"seconds", wait.stepSeconds}});
        if (a.value("ok", false) != true) {
            ADD_FAILURE() << "a step failed while waiting for " << what << ": " << a.dump() << "\n" << d.stderrText();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Steps until `done` holds for the game's state; answers that state (the last one seen when
// the wait failed).
inline nlohmann::json StepUntilState(Driver& d, const std::function<bool(const nlohmann::json& state)>& done,
                                     const std::string& what, Wait wait = {}) {
    nlohmann::json state;
    StepUntil(d, [&] {
        state = d.Send({{"cmd", "state"}}).value("state", nlohmann::json());
        return done(state);
    }, what, wait);
    return state;
}

// A state field by JSON pointer ("/services/remote/failedFetches"), null when absent.
inline nlohmann::json At(const nlohmann::json& state, const std::string& pointer) {
    const nlohmann::json::json_pointer p(pointer);
    return state.contains(p) ? state[p] : nlohmann::json();
}

// Steps until the state field at `pointer` equals `value`; answers the state.
inline nlohmann::json StepUntilField(Driver& d, const std::string& pointer, const nlohmann::json& value, Wait wait = {}) {
    return StepUntilState(d, [&](const nlohmann::json& s) { return At(s, pointer) == value; },
                          "state" + pointer + " to be " + value.dump(), wait);
}

// Steps until the count at `pointer` has reached `n` (for counts a later retry may raise).
inline nlohmann::json StepUntilAtLeast(Driver& d, const std::string& pointer, double n, Wait wait = {}) {
    return StepUntilState(d, [&](const nlohmann::json& s) { const nlohmann::json v = At(s, pointer); return v.is_number() && v.get<double>() >= n; },
                          "state" + pointer + " to reach " + nlohmann::json(n).dump(), wait);
}

// One row of a rigged window (kind names, left to right).
inline nlohmann::json Row(std::vector<std::string> kinds) { return nlohmann::json(std::move(kinds)); }
// A window where nothing pays and no scatter shows, on every machine.
inline const nlohmann::json kNoWin = nlohmann::json::array({
    Row({"Symbol_10", "Symbol_8", "Symbol_11", "Symbol_8", "Symbol_4"}),
    Row({"Symbol_6", "Symbol_11", "Symbol_6", "Symbol_9", "Symbol_9"}),
    Row({"Symbol_3", "Symbol_8", "Symbol_10", "Symbol_11", "Symbol_10"}),
});

}  // namespace slots_test
