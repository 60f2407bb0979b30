#pragma once
// Glyphs of the regular, bold and display faces baked once into a single-channel signed-distance
// atlas, and the layout of a text block into quads. No GL here, so it runs headless and in tests.

#include "engine/core/AssetTree.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/internal/FontAtlasCache.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qs {

struct GlyphQuad {
    // Canvas units, y up.
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};
    glm::vec2 uvMin{0.f};
    glm::vec2 uvMax{0.f};
};

class FontAtlas {
public:
    // Em size of the baked glyphs, in atlas pixels.
    static constexpr float kBakeSize = 48.f;
    // Distance field reach on each side of an outline, in atlas pixels.
    static constexpr int kPadding = 6;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Logs "render: ..." and returns false when a font cannot be read; text then draws nothing.
    // The glyphs are baked on `bakeThreads` threads, 0 for one per core (at most 8). With a cache
    // file, an atlas baked earlier from the same fonts and settings is read from it instead, and a
    // fresh bake is kept there for the next time; a damaged file is reported and baked over.
    bool Load(const std::string& regularPath, const std::string& boldPath, int bakeThreads = 0,
              const std::filesystem::path& cacheFile = {});
    // The same with a display face for titles and numbers. A display font that cannot be read is
    // reported with one "render: ..." line and drawn in the bold face; it never fails the load.
    bool Load(const std::string& regularPath, const std::string& boldPath, const std::string& displayPath,
              int bakeThreads = 0, const std::filesystem::path& cacheFile = {});
    // The same with the faces named in an asset tree ("fonts/DejaVuSans.ttf"), as the game ships them.
    bool Load(const AssetTree& assets, const std::string& regularName, const std::string& boldName,
              const std::string& displayName, int bakeThreads = 0, const std::filesystem::path& cacheFile = {});
    // A font file is a few hundred KiB; anything past this is not one.
    static constexpr std::size_t kMaxFontBytes = 16u << 20;
    // Whether the display face is its own font, not the bold face standing in for it.
    bool hasDisplayFace() const { return m_displayFace == 2; }
    // Whether the last Load read its atlas from the cache file.
    bool fromCache() const { return m_fromCache; }
    bool loaded() const { return m_loaded; }

    glm::ivec2 size() const { return m_size; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    // Width of the widest line and height of all lines, in canvas units.
    glm::vec2 Measure(std::string_view text, float fontSize, bool bold, bool display = false) const;
    // Appends one quad per visible glyph; characters the fonts lack show as '?'.
    void Layout(const DrawText2D& text, std::vector<GlyphQuad>& out) const;
    // Distance-field value per canvas unit at this font size, for outline widths.
    static float FieldPerUnit(float fontSize);

    static std::vector<uint32_t> DecodeUtf8(std::string_view text);

private:
    using Glyph = FontGlyph;
    struct Face;

    FontAtlasImage Bake(int bakeThreads) const;
    void Apply(FontAtlasImage image);
    // Names the fonts' bytes and every bake setting, so a cache made from anything else is not used.
    uint64_t CacheKey() const;

    // The face a text is drawn in.
    int FaceOf(bool bold, bool display) const { return display ? m_displayFace : (bold ? 1 : 0); }
    // The bytes of each face (a display face that is not asked for is empty and not read), and the
    // path each came from, for the error lines.
    struct FaceFiles {
        FileResult files[3];
        std::string where[3];
    };
    bool LoadFaces(FaceFiles faces, int bakeThreads, const std::filesystem::path& cacheFile);
    bool ReadFace(FileResult file, const std::string& where, Face& face, bool required) const;
    const Glyph* Find(int face, uint32_t codepoint) const;
    float LineWidth(const std::vector<uint32_t>& line, int face) const;
    std::vector<std::vector<uint32_t>> SplitLines(const DrawText2D& text) const;

    std::vector<Face> m_faces;
    glm::ivec2 m_size{0, 0};
    std::vector<uint8_t> m_pixels;
    int m_displayFace = 1;
    bool m_loaded = false;
    bool m_fromCache = false;
};

} // namespace qs
