#pragma once
#include <string>

#include "platform/storage/NrbfValue.h"

namespace engine::nrbf {

// Writes the graph below `root` as one stream, laid out as the .NET runtime lays it out:
// the root first, then every referenced class and array in the order first met; strings
// inline where first used and referenced after; value-type classes inline with negative
// ids; a class layout written once and reused by id; libraries announced before first use;
// runs of null array elements collapsed. Ends with the end record.
// Throws Error when the graph cannot be written: a member count that differs from its
// class's names, a primitive member holding something else, value types nested too deep
// or shared so widely that their copies would exceed a million.
std::string Write(const Object& root);

}  // namespace engine::nrbf
