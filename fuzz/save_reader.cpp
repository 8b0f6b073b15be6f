// Feeds arbitrary bytes to the save-file reader. A malformed stream must end in
// engine::nrbf::Error (or the record's own format error), never a crash, hang or leak.
// Whatever the reader accepts must survive a write and read back to the same bytes, and a
// record read from the bytes must save and load back unchanged, and every timer it holds must
// build and count as the timer manager builds it at start (no exception, a sane length).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "economy/CSGameData.h"
#include "economy/CSTimer.h"
#include "platform/engine/Log.h"
#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetSink([](engine::LogLevel, const std::string&) {});  // dropped timers log a line each
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::nrbf::ReadLimits limits;
    limits.maxElements = 1 << 16;
    std::string written;
    try {
        const engine::nrbf::Graph graph = engine::nrbf::Read(bytes, limits);
        try {
            written = engine::nrbf::Write(*graph.root());
        } catch (const engine::nrbf::Error&) {
            // Some graphs the reader accepts (value types referring to themselves) have no
            // finite stream; refusing them is correct.
        }
    } catch (const engine::nrbf::Error&) {
    }
    if (!written.empty()) {
        // A written stream must read back, and write again byte for byte.
        const engine::nrbf::Graph again = engine::nrbf::Read(written, limits);
        if (engine::nrbf::Write(*again.root()) != written) std::abort();
    }
    try {
        const CSGameData record = CSGameData::FromNrbf(bytes);
        for (const auto& [key, data] : record.timers) {
            // What CSTimerManager::Awake does with each saved timer; an exception here escapes
            // the catch below (which takes format errors only) and is reported.
            CSTimer timer(data);
            if (timer.TotalSeconds() < 0.0 || timer.time > CSTimerData::kLongest) std::abort();
            timer.Subscribe(nullptr);
            (void)timer.Remaining();
        }
        const std::string saved = record.ToNrbf();
        if (CSGameData::FromNrbf(saved).ToNrbf() != saved) std::abort();
    } catch (const engine::nrbf::Error&) {
    }
    return 0;
}
