#pragma once
// The baked font atlas kept in a file between launches, so only the first launch pays for baking.
// The file names the fonts and bake settings it was made from by a key, and carries a checksum:
// a file for other fonts is baked over quietly, a damaged one is reported and baked over.

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qs {

struct FontGlyph {
    glm::vec2 uvMin{0.f}, uvMax{0.f};
    // Atlas pixels relative to the pen on the baseline, y up.
    glm::vec2 offset{0.f};
    glm::vec2 size{0.f};
    float advance = 0.f;
};

// The faces an atlas holds: regular, bold and the display face of titles and numbers.
inline constexpr int kFontFaces = 3;

// What baking makes: the atlas pixels and, per face, each codepoint's glyph (none for a face that
// was not there to bake).
struct FontAtlasImage {
    glm::ivec2 size{0, 0};
    std::vector<uint8_t> pixels;
    std::array<std::vector<std::pair<uint32_t, FontGlyph>>, kFontFaces> glyphs;
};

enum class FontCacheRead { Loaded, Missing, OtherFonts, Damaged };

class FontAtlasCache {
public:
    // The largest atlas a cache file may hold, and the most glyphs per face.
    static constexpr int kMaxHeight = 8192;
    static constexpr uint32_t kMaxGlyphs = 4096;

    // Fills `image` only when the result is Loaded; `error` says what is wrong with a damaged file.
    static FontCacheRead Read(const std::filesystem::path& file, uint64_t key, int width,
                              FontAtlasImage& image, std::string& error);
    // Writes beside the file and renames it into place, so a reader never sees half a file.
    static bool Write(const std::filesystem::path& file, uint64_t key, const FontAtlasImage& image,
                      std::string& error);
    // A 64-bit hash of bytes, eight at a time, continuing from `seed`.
    static uint64_t Hash(const void* data, size_t bytes, uint64_t seed = 0xcbf29ce484222325ull);
};

} // namespace qs
