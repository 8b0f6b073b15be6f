#pragma once
#include <string>

// Names the save stream uses for the game's types and the runtime's own. The library name
// is the one the game's record types are published under; reading never depends on it.
namespace cs_save_format {

inline const std::string kLibrary = "SlotsGameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline const std::string kStringType =
    "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline const std::string kTimerDataType = "CSTimerData, " + kLibrary;

inline const std::string kGameData = "CSGameData";
inline const std::string kTimerData = "CSTimerData";
inline const std::string kTimeSpan = "System.TimeSpan";
inline const std::string kTimers =
    "System.Collections.Generic.Dictionary`2[[" + kStringType + "],[" + kTimerDataType + "]]";
inline const std::string kComparer =
    "System.Collections.Generic.GenericEqualityComparer`1[[" + kStringType + "]]";
inline const std::string kPair =
    "System.Collections.Generic.KeyValuePair`2[[" + kStringType + "],[" + kTimerDataType + "]]";

}  // namespace cs_save_format
