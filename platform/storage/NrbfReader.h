#pragma once
#include <cstddef>
#include <string_view>

#include "platform/storage/NrbfValue.h"

namespace engine::nrbf {

struct ReadLimits {
    // Records nested inline in one another (value types inside value types, ...).
    std::size_t maxDepth = 64;
    // Array elements in the whole stream. A run of nulls costs a few bytes however long it
    // is, so this, not the input size, bounds the memory an array can claim.
    std::size_t maxElements = std::size_t{1} << 20;
};

// Reads one stream: the header record, then records up to the end record. Bytes after the
// end record are ignored. References are resolved to objects of the returned graph, whose
// root is the object the header names. Library names are kept but never interpreted.
// Throws Error (with the byte offset) on any malformed input; nothing is read past `bytes`.
Graph Read(std::string_view bytes, const ReadLimits& limits = {});

}  // namespace engine::nrbf
