#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A sound file's facts as read from its WAV header; the samples stay on disk until a device
// backend loads them.
struct AudioClip {
    std::string name;             // the sound's name ("reel_spin"), not the file name
    std::filesystem::path path;
    int channels = 0;
    int frequency = 0;            // sample frames per second
    int bitsPerSample = 0;
    std::uint64_t samples = 0;    // sample frames
    float length = 0.0f;          // seconds of playback
};

// Reads the header of a PCM or IMA ADPCM WAV file (RIFF/WAVE with "fmt " and "data" chunks, any order,
// other chunks skipped). A file that is missing, truncated or not PCM WAV gives nullopt and,
// when `error` is given, the reason.
std::optional<AudioClip> ReadWavClip(const std::filesystem::path& path, std::string name,
                                     std::string* error = nullptr);

// The game's sounds by name: "<name>.wav" in one sounds folder. Headers are read once and
// cached. A name without a file (or with a bad one) is reported in the log once and then
// plays as nothing.
class AudioClips {
public:
    static void SetFolder(const std::filesystem::path& folder);
    static const std::filesystem::path& Folder();
    // The clip, or null when the name has no readable file. Names that would leave the
    // folder (separators, "..") never match.
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    // Forgets the cached headers (the files are read again on the next Find).
    static void Clear();
};

}  // namespace engine
