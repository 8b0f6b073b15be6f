/*
 * Builds small binary streams by chained calls, in stream order, and loads sample save files from
 * the source tree. Nothing is validated, which lets tests form broken streams on purpose; a
 * well-formed one starts with header and finishes with end.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Hand-built MS-NRBF bytes for reader tests.
namespace nrbf_test {

class Bytes {
public:
    Bytes& u8(std::uint8_t v) {
        s_.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& i32(std::int32_t v) {
        // Low byte first: 306 becomes 32 01 00 00 in hex. The unsigned cast makes -1 four bytes of
        // ff.
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& i64(std::int64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff));
        return *this;
    }
    // One length byte reaches to 127; from 128 on its top bit would announce another length byte.
    Bytes& str(const std::string& v) {  // length-prefixed, short strings only
        u8(static_cast<std::uint8_t>(v.size()));
        s_ += v;
        return *this;
    }
    Bytes& raw(const std::string& v) {
        s_ += v;
        return *this;
    }
    // Header naming `root`.
    Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    // A system class with the given id and one untyped member; its value follows.
    Bytes& holder(std::int32_t id, const std::string& name = "Holder") { return u8(2).i32(id).str(name).i32(1).str("m"); }
    Bytes& end() { return u8(11); }
    const std::string& bytes() const { return s_; }
    operator std::string() const { return s_; }

private:
    std::string s_;
};

// A file that cannot be opened yields an empty string.
inline std::string Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(SLOTS_SOURCE_DIR) / "tests" / "data" / "save" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace nrbf_test
