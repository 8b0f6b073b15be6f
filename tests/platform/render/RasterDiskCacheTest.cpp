// Rasters kept on disk between runs: served back exactly, never for an edited picture, and a
// damaged, foreign or planted file is a miss, never a crash or a wrong picture.
#include "platform/render/RasterDiskCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class RasterDiskCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::temp_directory_path() / ("slots-raster-cache-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "art");
        RasterDiskCache::SetFolder((root / "cache").string());
        svg = (root / "art" / "pic.svg").string();
        WriteSvg("#ff0000");
    }
    void TearDown() override {
        RasterDiskCache::SetFolder({});
        fs::remove_all(root);
        EngineTest::TearDown();
    }
    void WriteSvg(const std::string& fill) {
        std::ofstream(svg, std::ios::trunc) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                                            << "<rect width=\"40\" height=\"20\" fill=\"" << fill << "\"/></svg>";
    }
    // A 32 x 16 picture whose pixels all differ.
    static SDL_Surface* Picture() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ABGR8888);
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int i = 0; i < 32 * 16; ++i) px[i] = 0x01000000u * static_cast<Uint32>(i & 255) + static_cast<Uint32>(i * 7919);
        return s;
    }
    static bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
        if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
        for (int y = 0; y < a->h; ++y)
            if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                            static_cast<std::size_t>(a->w) * 4) != 0)
                return false;
        return true;
    }

    fs::path root;
    std::string svg;
};

}  // namespace

TEST_F(RasterDiskCacheTest, AKeptRasterComesBackExactlyAndOnlyForItsPictureAndSize) {
    SDL_Surface* pic = Picture();
    EXPECT_EQ(RasterDiskCache::Load(svg, 32, 32), nullptr) << "nothing kept yet";
    RasterDiskCache::Store(svg, 32, 32, pic);
    SDL_Surface* back = RasterDiskCache::Load(svg, 32, 32);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SamePixels(pic, back));
    SDL_FreeSurface(back);
    EXPECT_EQ(RasterDiskCache::Load(svg, 64, 32), nullptr) << "another size";
    // The picture edited (its size and time change): the old raster is not served.
    WriteSvg("#00ff00ff");
    EXPECT_EQ(RasterDiskCache::Load(svg, 32, 32), nullptr);
    // Turned off: nothing read or written.
    RasterDiskCache::SetFolder({});
    RasterDiskCache::Store(svg, 32, 32, pic);
    EXPECT_EQ(RasterDiskCache::Load(svg, 32, 32), nullptr);
    SDL_FreeSurface(pic);
}

TEST_F(RasterDiskCacheTest, DamagedForeignOrPlantedFilesAreMisses) {
    SDL_Surface* pic = Picture();
    RasterDiskCache::Store(svg, 32, 32, pic);
    const std::string file = RasterDiskCache::FileFor(svg, 32, 32);
    ASSERT_TRUE(fs::is_regular_file(file));
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t header = good.size() - 32 * 16 * 4;
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"empty", [&] { std::ofstream(file, std::ios::trunc | std::ios::binary); }},
        {"cut short", [&] { std::ofstream(file, std::ios::trunc | std::ios::binary) << good.substr(0, good.size() - 5); }},
        {"longer", [&] { std::ofstream(file, std::ios::trunc | std::ios::binary) << good << "xxxx"; }},
        {"another magic", [&] {
             std::string s = good;
             s[0] = 'X';
             std::ofstream(file, std::ios::trunc | std::ios::binary) << s;
         }},
        {"a pixel changed", [&] {
             std::string s = good;
             s[header + 100] = static_cast<char>(s[header + 100] ^ 0x40);
             std::ofstream(file, std::ios::trunc | std::ios::binary) << s;
         }},
        {"a larger size claimed", [&] {
             std::string s = good;
             s[20] = static_cast<char>(s[20] + 1);  // the picture's width
             std::ofstream(file, std::ios::trunc | std::ios::binary) << s;
         }},
        {"random bytes", [&] {
             std::string s(good.size(), '\0');
             for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 2654435761u) >> 13);
             std::ofstream(file, std::ios::trunc | std::ios::binary) << s;
         }},
        {"a link to a good file", [&] {
             const std::string elsewhere = (root / "elsewhere").string();
             std::ofstream(elsewhere, std::ios::trunc | std::ios::binary) << good;
             fs::remove(file);
             fs::create_symlink(elsewhere, file);
         }},
        {"a folder", [&] {
             fs::remove(file);
             fs::create_directory(file);
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(file);
        c.spoil();
        SDL_Surface* got = RasterDiskCache::Load(svg, 32, 32);
        EXPECT_EQ(got, nullptr) << c.what;
        if (got) SDL_FreeSurface(got);
    }
    // A good file again is used again; a folder in the way of the cache does not stop drawing.
    fs::remove_all(file);
    std::ofstream(file, std::ios::trunc | std::ios::binary) << good;
    SDL_Surface* back = RasterDiskCache::Load(svg, 32, 32);
    ASSERT_NE(back, nullptr);
    SDL_FreeSurface(back);
    SDL_FreeSurface(pic);
}

// The folder is bounded: past the capacity the least recently used rasters go, a raster read
// counts as used, and files that are not the cache's own are neither counted nor deleted.
TEST_F(RasterDiskCacheTest, PastItsCapacityTheLeastRecentlyUsedRastersGo) {
    SDL_Surface* pic = Picture();
    const auto hoursAgo = [](int h) { return fs::file_time_type::clock::now() - std::chrono::hours(h); };
    // Four rasters of one picture at four sizes, the first kept longest ago.
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        RasterDiskCache::Store(svg, 32 + i, 16, pic);
        files.push_back(RasterDiskCache::FileFor(svg, 32 + i, 16));
        ASSERT_TRUE(fs::is_regular_file(files.back()));
        fs::last_write_time(files.back(), hoursAgo(10 - i));
    }
    const std::uintmax_t one = fs::file_size(files[0]);
    // Not the cache's own: a big file of another name, and a link named as a raster.
    std::ofstream(root / "cache" / "notes.txt") << std::string(one * 8, 'x');
    const fs::path link = root / "cache" / "00000000000000ff.raster";
    fs::create_symlink(root / "art" / "pic.svg", link);

    // The oldest one is read: it is the most recently used now.
    SDL_Surface* back = RasterDiskCache::Load(svg, 32, 16);
    ASSERT_NE(back, nullptr);
    SDL_FreeSurface(back);
    // Room for five: a fifth fits; a sixth sends the least recently used away until three
    // quarters of the room are left (three of the six), counted from the folder as it is.
    RasterDiskCache::SetFolder((root / "cache").string());  // as a new run: the size is not known yet
    RasterDiskCache::SetCapacity(one * 5);
    RasterDiskCache::Store(svg, 40, 16, pic);
    for (const std::string& f : files) EXPECT_TRUE(fs::exists(f)) << "within the capacity nothing goes";
    RasterDiskCache::Store(svg, 41, 16, pic);
    EXPECT_TRUE(fs::exists(files[0])) << "read last: kept";
    EXPECT_FALSE(fs::exists(files[1])) << "the least recently used";
    EXPECT_FALSE(fs::exists(files[2]));
    EXPECT_FALSE(fs::exists(files[3]));
    EXPECT_TRUE(fs::exists(RasterDiskCache::FileFor(svg, 40, 16)));
    EXPECT_TRUE(fs::exists(RasterDiskCache::FileFor(svg, 41, 16))) << "the new raster";
    EXPECT_TRUE(fs::exists(root / "cache" / "notes.txt"));
    EXPECT_TRUE(fs::is_symlink(link));
    std::uintmax_t kept = 0;
    for (const auto& e : fs::directory_iterator(root / "cache"))
        if (e.is_regular_file() && !e.is_symlink() && e.path().extension() == ".raster") kept += e.file_size();
    EXPECT_EQ(kept, one * 3);
    RasterDiskCache::SetCapacity(128ull << 20);
    SDL_FreeSurface(pic);
}

// Through the renderer: a second renderer draws from the kept raster, and an edited picture is
// drawn as it is now.
TEST_F(RasterDiskCacheTest, TheRendererDrawsAnEditedPictureAsItIsNow) {
    Screen::SetSize(100, 100);
    Assets::SetRoot((root / "art").string());
    Object::Create("Main Camera")->AddComponent<Camera>()->backgroundColor = Color::black();
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Object* o = CreateUIObject("Pic", canvas);
    o->GetComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    o->AddComponent<Image>()->set_sprite("pic.svg");
    auto centre = [] {
        auto r = Renderer::CreateOffscreen(100, 100);
        r->Render();
        return r->ReadPixel(50, 50);
    };
    EXPECT_EQ(centre(), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(fs::is_empty(root / "cache")) << "the raster is kept";
    EXPECT_EQ(centre(), (Color{1.0f, 0.0f, 0.0f, 1.0f})) << "drawn from the kept raster";
    WriteSvg("#00ff00");
    // Same length: only the time tells the edit; make sure it differs.
    fs::last_write_time(svg, fs::last_write_time(svg) + std::chrono::seconds(2));
    EXPECT_EQ(centre(), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    Assets::SetRoot("assets");
}
