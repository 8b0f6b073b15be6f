// Feeds arbitrary text to the machine data loader. Anything malformed must end in
// CSMachineDataError naming a field, never a crash, hang, leak or another exception; data the
// loader accepts must hold what the reels and the evaluation rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/CSMachineData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const CSMachineData machine = CSMachineData::Parse(text, "fuzz.json");
        if (machine.lines.empty() || machine.percents.empty()) std::abort();
        for (const CSLine& line : machine.lines)
            for (const CSCell& cell : line.line)
                if (cell.column < 0 || cell.column >= CSMachineData::kColumns || cell.row < 0 ||
                    cell.row >= CSMachineData::kVisibleRows)
                    std::abort();
    } catch (const CSMachineDataError& e) {
        if (e.field().empty() && e.file().empty()) std::abort();
    }
    return 0;
}
