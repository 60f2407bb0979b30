/*
 * Keeps a baked atlas in one flat file and gives it back only when every check passes. The file
 * holds the magic, key, width, height and glyph counts, then the glyphs face by face, the pixels,
 * and a checksum of all that precedes it. Put and Take store no tags, so Write and Read must go
 * through the fields in the same order and types. Values are in the machine's own byte order.
 */
#include "engine/render/internal/FontAtlasCache.h"

#include "engine/core/DataFile.h"

#include <cmath>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace qs {

namespace {

// Identifies the layout as well as the kind of file: Read goes no further into a file that starts
// otherwise.
constexpr char kMagic[8] = {'Q', 'S', 'F', 'O', 'N', 'T', 'A', '2'};
// The file of the atlas before the display face: made from other fonts, so baked over quietly.
constexpr char kTwoFaceMagic[8] = {'Q', 'S', 'F', 'O', 'N', 'T', 'A', '1'};
// Magic, key, width, height and a glyph count per face.
constexpr size_t kHeaderBytes = 8 + 8 + 4 * (2 + kFontFaces);
// Codepoint and nine floats.
constexpr size_t kGlyphBytes = 4 + 9 * 4;
// The sizes fix the exact file length: a 1024 by 512 atlas with 300 glyphs takes 36 + 12000 +
// 524288 + 8 bytes.
constexpr size_t kChecksumBytes = 8;

// The argument's type decides how many bytes are written, so sizes and counts are cast to uint32_t
// to match what Read takes.
template <class T> void Put(std::vector<uint8_t>& out, T value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Copies with memcpy because the offset need not be aligned for T. It does not check the length,
// so the caller must have done so.
template <class T> T Take(const std::vector<uint8_t>& in, size_t& at) {
    T value;
    std::memcpy(&value, in.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
}

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// NaN fails these comparisons, so texture coordinates need no separate Finite check.
bool InUnitSquare(glm::vec2 v) {
    return v.x >= 0.f && v.x <= 1.f && v.y >= 0.f && v.y <= 1.f;
}

} // namespace

// Mixes whole words first, then the remaining bytes singly: 12 bytes are one word and four single
// steps. With zero bytes the data pointer is never read, which absent faces rely on.
uint64_t FontAtlasCache::Hash(const void* data, size_t bytes, uint64_t seed) {
    constexpr uint64_t kPrime = 0x100000001b3ull;
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kPrime;
        // Multiplication carries changes only towards higher bits; the shift brings them back
        // down.
        h ^= h >> 29;
    }
    for (; bytes > 0; --bytes, ++p) {
        h = (h ^ *p) * kPrime;
    }
    h ^= h >> 32;
    return h;
}

FontCacheRead FontAtlasCache::Read(const std::filesystem::path& path, uint64_t key, int width,
                                   FontAtlasImage& image, std::string& error) {
    // Bounds what is read into memory by the largest file the checks below could accept: 8192 by
    // 8192 pixels and full glyph lists.
    constexpr size_t kMostBytes =
        kHeaderBytes + kFontFaces * kMaxGlyphs * kGlyphBytes + size_t{1024} * 8 * kMaxHeight + kChecksumBytes;
    FileResult file = DataFile::Read(path, kMostBytes, FileScope::DataDirectory);
    if (file.status == FileStatus::Missing) {
        return FontCacheRead::Missing;
    }
    if (!file.ok()) {
        error = file.status == FileStatus::TooLarge ? "more than an atlas can hold" : file.reason;
        return FontCacheRead::Damaged;
    }
    const std::vector<uint8_t> data(file.bytes.begin(), file.bytes.end());
    if (data.size() >= sizeof kTwoFaceMagic && std::memcmp(data.data(), kTwoFaceMagic, sizeof kTwoFaceMagic) == 0) {
        return FontCacheRead::OtherFonts;
    }
    if (data.size() < kHeaderBytes + kChecksumBytes || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a font cache";
        return FontCacheRead::Damaged;
    }
    size_t at = sizeof kMagic;
    auto storedKey = Take<uint64_t>(data, at);
    auto w = Take<uint32_t>(data, at);
    auto h = Take<uint32_t>(data, at);
    uint32_t counts[kFontFaces];
    size_t glyphCount = 0;
    bool countsFit = true;
    for (uint32_t& count : counts) {
        count = Take<uint32_t>(data, at);
        // Every count is checked against its limit before the glyph total is used, which keeps the
        // expected size small enough to compute without overflow.
        countsFit = countsFit && count <= kMaxGlyphs;
        glyphCount += count;
    }
    // Demanding the exact length here is what keeps every later Take and the pixel copy within the
    // data.
    if (w == 0 || w > 8192 || h == 0 || h > static_cast<uint32_t>(kMaxHeight) || !countsFit ||
        data.size() != kHeaderBytes + glyphCount * kGlyphBytes + size_t{w} * h + kChecksumBytes) {
        error = "its size does not match its contents";
        return FontCacheRead::Damaged;
    }
    size_t body = data.size() - kChecksumBytes;
    // A separate cursor, so that `at` stays on the first glyph.
    size_t checksumAt = body;
    if (Take<uint64_t>(data, checksumAt) != Hash(data.data(), body)) {
        error = "its checksum does not match";
        return FontCacheRead::Damaged;
    }
    // Compared only after the checksum, so a flipped bit in the stored key is reported as damage
    // and not mistaken for other fonts.
    if (storedKey != key || static_cast<int>(w) != width) {
        return FontCacheRead::OtherFonts;
    }
    FontAtlasImage loaded;
    loaded.size = {static_cast<int>(w), static_cast<int>(h)};
    for (int face = 0; face < kFontFaces; ++face) {
        loaded.glyphs[face].reserve(counts[face]);
        for (uint32_t i = 0; i < counts[face]; ++i) {
            auto codepoint = Take<uint32_t>(data, at);
            float f[9];
            for (float& value : f) {
                value = Take<float>(data, at);
            }
            // Follows both the member order of FontGlyph and the order of values in Write;
            // changing one means changing all three.
            FontGlyph g{{f[0], f[1]}, {f[2], f[3]}, {f[4], f[5]}, {f[6], f[7]}, f[8]};
            if (!Finite(g.offset) || !Finite(g.size) || !std::isfinite(g.advance) || !InUnitSquare(g.uvMin) ||
                !InUnitSquare(g.uvMax) || g.size.x < 0.f || g.size.y < 0.f || codepoint > 0x10FFFF) {
                error = "glyph " + std::to_string(i) + " is out of range";
                return FontCacheRead::Damaged;
            }
            loaded.glyphs[face].emplace_back(codepoint, g);
        }
    }
    // After the last glyph, `at` is on the first pixel, and exactly w * h bytes remain before the
    // checksum.
    loaded.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                         data.begin() + static_cast<std::ptrdiff_t>(body));
    // Assigned only after every check, so a rejected file leaves the caller's image as it was.
    image = std::move(loaded);
    return FontCacheRead::Loaded;
}

bool FontAtlasCache::Write(const std::filesystem::path& file, uint64_t key, const FontAtlasImage& image,
                           std::string& error) {
    std::vector<uint8_t> data(kMagic, kMagic + sizeof kMagic);
    Put(data, key);
    Put(data, static_cast<uint32_t>(image.size.x));
    Put(data, static_cast<uint32_t>(image.size.y));
    // All counts come before the first glyph, which lets Read verify the file's length before
    // parsing any.
    for (const auto& face : image.glyphs) {
        Put(data, static_cast<uint32_t>(face.size()));
    }
    for (const auto& face : image.glyphs) {
        for (const auto& [codepoint, g] : face) {
            Put(data, codepoint);
            for (float value : {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y, g.offset.x, g.offset.y, g.size.x,
                                g.size.y, g.advance}) {
                Put(data, value);
            }
        }
    }
    data.insert(data.end(), image.pixels.begin(), image.pixels.end());
    // The hash is computed before Put appends it, so it covers everything but itself, the same
    // range Read checks.
    Put(data, Hash(data.data(), data.size()));

    std::error_code ec;
    if (file.has_parent_path()) {
        // The error code is not looked at; a directory that could not be made shows up as a failed
        // write below.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    // Written beside the cache, named for this process, and renamed over it: two launches sharing a data
    // directory never write the same file, and a kill leaves the old cache or the new one.
    FileResult written = DataFile::Replace(file, std::string_view(reinterpret_cast<const char*>(data.data()),
                                                                  data.size()));
    if (!written.ok()) {
        error = "cannot write " + file.string() + ": " + written.reason;
        return false;
    }
    return true;
}

} // namespace qs
