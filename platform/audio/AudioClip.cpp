/*
 * Reads the facts about a WAV file (channels, rate, sample count, length) from its chunk headers
 * without loading the samples, and caches the result by name. AudioClips::Find turns a name into a
 * file under the current folder, has ReadWavClip parse it, and stores the clip or, for a failure,
 * a null entry. SetFolder and Clear empty the cache, after which names are read from disk again.
 * The cache's mutex is held during the file read, so threads asking for the same name parse it
 * once.
 */
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// Builds the little-endian value byte by byte, so neither the host's byte order nor the pointer's
// alignment matters: 44 AC 00 00 gives 44100.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::optional<AudioClip> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

// A null pointer in clips means a remembered miss, not a clip still to be loaded. The transparent
// std::less<> lets a string_view be looked up without building a string.
struct ClipCache {
    std::mutex mutex;
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    std::set<std::string, std::less<>> reported;  // names already logged as missing or bad
};

ClipCache& cache() {
    static ClipCache c;
    return c;
}

// A name must be a single path component, which keeps lookups inside the sound folder: "loop"
// passes, "music/loop" does not.
bool SafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name)
        if (ch == '/' || ch == '\\' || ch == '\0') return false;
    return true;
}

}  // namespace

std::optional<AudioClip> ReadWavClip(const std::filesystem::path& path, std::string name,
                                     std::string* error) {
    // Only a regular file: a FIFO in a sound's place would block the game's start.
    std::error_code statError;
    if (!std::filesystem::is_regular_file(path, statError)) return Fail(error, "cannot open " + path.string() + ": not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path.string());
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff))
        return Fail(error, path.string() + ": shorter than a WAV header");
    if (std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return Fail(error, path.string() + ": not a RIFF/WAVE file");

    AudioClip clip;
    clip.name = std::move(name);
    clip.path = path;
    int blockAlign = 0;
    int samplesPerBlock = 0;  // IMA ADPCM: sample frames in each block of blockAlign bytes
    bool haveFormat = false;
    // Empty until the chunk is found, which keeps a missing "data" chunk apart from one of zero
    // bytes.
    std::optional<std::uint64_t> dataBytes;
    unsigned char header[8];
    // Walks the chunks in file order and stops right after the "data" header, leaving the stream
    // at the first sample. The format must therefore come before the samples.
    while (!dataBytes && in.read(reinterpret_cast<char*>(header), sizeof header)) {
        const std::string_view id(reinterpret_cast<char*>(header), 4);
        const std::uint32_t size = U32(header + 4);
        if (id == "fmt ") {
            if (size < 16) return Fail(error, path.string() + ": \"fmt \" chunk too short");
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), sizeof fmt))
                return Fail(error, path.string() + ": truncated \"fmt \" chunk");
            const std::uint16_t format = U16(fmt);
            // 1: integer PCM, 3: float PCM, 0xFFFE: extensible (PCM inside), 0x11: IMA ADPCM
            // (the music loops)
            if (format != 1 && format != 3 && format != 0xFFFE && format != 0x11)
                return Fail(error, path.string() + ": not PCM (format " + std::to_string(format) + ")");
            clip.channels = U16(fmt + 2);
            clip.frequency = static_cast<int>(U32(fmt + 4));
            blockAlign = U16(fmt + 12);
            clip.bitsPerSample = U16(fmt + 14);
            // These values are divisors further down, so zeros have to be refused here.
            if (clip.channels == 0 || clip.frequency == 0 || blockAlign == 0)
                return Fail(error, path.string() + ": zero channels, rate or frame size");
            // What remains of the chunk after the 16 bytes read; the size check above keeps this
            // from wrapping. An 18-byte chunk leaves 2.
            std::uint32_t skip = size - 16;
            if (format == 0x11) {
                unsigned char extra[4];
                // Requiring 20 bytes also keeps the later skip -= 4 from wrapping below zero.
                if (size < 20 || !in.read(reinterpret_cast<char*>(extra), sizeof extra))
                    return Fail(error, path.string() + ": IMA ADPCM without its samples per block");
                samplesPerBlock = U16(extra + 2);
                // Each block: a 4-byte header per channel holding one sample, then 4 bits a sample.
                const int expected = (blockAlign - 4 * clip.channels) * 2 / clip.channels + 1;
                // The sample counts below rely on this layout. A mono block of 256 bytes must
                // declare (256 - 4) * 2 / 1 + 1 = 505 samples, a stereo block of 1024 bytes (1024
                // - 8) * 2 / 2 + 1 = 1017.
                if (clip.bitsPerSample != 4 || blockAlign <= 4 * clip.channels || samplesPerBlock != expected)
                    return Fail(error, path.string() + ": unsupported IMA ADPCM layout");
                skip -= 4;
            }
            haveFormat = true;
            // A chunk of odd size is followed by a pad byte that its size leaves out; without
            // skipping it the next header would be read one byte early.
            in.seekg(static_cast<std::streamoff>(skip + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            dataBytes = size;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);  // chunks are word aligned
        }
    }
    if (!haveFormat) return Fail(error, path.string() + ": no \"fmt \" chunk before the samples");
    if (!dataBytes) return Fail(error, path.string() + ": no \"data\" chunk");

    // A writer that died mid-file leaves a header promising more than is there: trust the file.
    const auto start = static_cast<std::uint64_t>(in.tellg());
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    // If samples start at byte 44 of a 1044-byte file and the header promises 4000, 1000 is used.
    // Testing fileSize >= start first avoids unsigned wrap, and if the size cannot be read the
    // header's figure stands.
    if (!ec && fileSize >= start && fileSize - start < *dataBytes) dataBytes = fileSize - start;

    if (samplesPerBlock > 0) {
        // Whole blocks, and a short last block holding what its bytes can.
        const std::uint64_t rest = *dataBytes % static_cast<std::uint64_t>(blockAlign);
        const std::uint64_t blockHeader = 4u * static_cast<std::uint64_t>(clip.channels);
        // For mono blocks of 256 bytes and 505 samples, 600 bytes hold two whole blocks (1010) and
        // 88 bytes more, adding (88 - 4) * 2 + 1 = 169, so 1179 in all. A remainder no longer than
        // the block header adds nothing.
        clip.samples = *dataBytes / static_cast<std::uint64_t>(blockAlign) * static_cast<std::uint64_t>(samplesPerBlock) +
                       (rest > blockHeader ? (rest - blockHeader) * 2 / static_cast<std::uint64_t>(clip.channels) + 1 : 0);
    } else {
        // For PCM a block is one sample frame across all channels. With 4-byte frames, 176400
        // bytes make 44100 samples, one second at 44100 Hz; a partial last frame is dropped.
        clip.samples = *dataBytes / static_cast<std::uint64_t>(blockAlign);
    }
    clip.length = static_cast<float>(static_cast<double>(clip.samples) / clip.frequency);
    return clip;
}

void AudioClips::SetFolder(const std::filesystem::path& folder) {
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    c.folder = folder;
    // Cached clips and misses belong to the old folder, where the same names may mean other files.
    // Callers that still share a clip keep it alive.
    c.clips.clear();
    c.reported.clear();
}

const std::filesystem::path& AudioClips::Folder() { return cache().folder; }

std::shared_ptr<const AudioClip> AudioClips::Find(std::string_view name) {
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    // Also answers for known misses, returning their null without touching the disk.
    if (auto it = c.clips.find(name); it != c.clips.end()) return it->second;
    // Refused names return null without a log line or a cache entry.
    if (!SafeName(name)) return nullptr;
    std::string error;
    auto clip = ReadWavClip(c.folder / (std::string(name) + ".wav"), std::string(name), &error);
    if (!clip) {
        // emplace tells whether the name was new, so a name is warned about once until the cache
        // is cleared.
        if (c.reported.emplace(name).second)
            Debug::LogWarning("Audio: no sound \"" + std::string(name) + "\": " + error);
        c.clips.emplace(std::string(name), nullptr);  // asked again every frame at times: remember the miss
        return nullptr;
    }
    auto shared = std::make_shared<const AudioClip>(std::move(*clip));
    c.clips.emplace(std::string(name), shared);
    return shared;
}

// Keeps the folder and forgets misses too, so a file added since then can be found and a still
// missing one is logged again.
void AudioClips::Clear() {
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    c.clips.clear();
    c.reported.clear();
}

}  // namespace engine
