/*
 * Turns font files into one signed-distance atlas and lays text out against it. Loading parses the
 * faces, then either takes the atlas from the cache file when its key matches or bakes it and
 * writes it there; both ways end in Apply, which fills the size, pixels and glyph tables that
 * later calls read. Measure and Layout share SplitLines, LineWidth and Find, so wrapping and
 * alignment rest on the same widths. Metrics stay in atlas pixels at kBakeSize and are scaled by
 * fontSize / kBakeSize where canvas units are needed. Text measures as zero and draws nothing
 * until a load has succeeded.
 */
#include "engine/render/internal/FontAtlas.h"

#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>

namespace qs {

namespace {

// Fixed, while the height grows with the glyphs. It is part of the cache key, so changing it makes
// older cache files count as other fonts.
constexpr int kAtlasWidth = 1024;
// Caps an explicit thread count as well as the detected core count.
constexpr int kMaxBakeThreads = 8;
// The field value on the outline itself; higher values are inside the glyph, lower ones outside.
constexpr unsigned char kOnEdge = 128;
// Field steps per atlas pixel: 128 / 6 is about 21.3, so the value falls from 128 on the outline
// to 0 at kPadding pixels outside it.
constexpr float kFieldScale = static_cast<float>(kOnEdge) / FontAtlas::kPadding;

// Basic Latin, Latin-1 and the few symbols the game's texts use.
std::vector<uint32_t> BakedCodepoints() {
    // The order matters twice: glyphs are packed in it, and CacheKey hashes it, so adding or
    // moving a codepoint makes existing cache files stale.
    std::vector<uint32_t> list;
    for (uint32_t c = 32; c < 127; ++c) {
        list.push_back(c);
    }
    // 127 to 159 are control codes with nothing to draw, hence the gap between the two ranges.
    for (uint32_t c = 160; c < 256; ++c) {
        list.push_back(c);
    }
    for (uint32_t c : {0x2022u, 0x2026u, 0x20ACu, 0x2013u, 0x2014u, 0x2019u, 0x201Cu, 0x201Du, 0x2605u,
                       0x2606u, 0x2713u, 0x2715u, 0x2764u, 0x25B6u}) {
        list.push_back(c);
    }
    return list;
}

} // namespace

// One parsed font. info points into the bytes of file, so those must stay alive and unchanged as
// long as the face is used; kerning is looked up in them on every layout, even when the atlas came
// from the cache.
struct FontAtlas::Face {
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    // Font units to atlas pixels at kBakeSize. The three metrics below are already multiplied by
    // it, kerning values are not.
    float scale = 1.f;
    float ascent = 0.f;
    // Negative for a font that reaches below the baseline, which is why line heights subtract it.
    float descent = 0.f;
    float lineGap = 0.f;
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// Defined here, where Face is complete, because the vector of faces cannot be destroyed through a
// forward declaration.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

// Malformed input never stops the decoding: a bad lead byte, a sequence cut off by the end or a
// bad continuation byte gives one '?' and moves on by a single byte. The bytes E2 41 42 therefore
// decode to '?', 'A', 'B' and no good character is swallowed.
std::vector<uint32_t> FontAtlas::DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot
        // start one, such as a stray continuation byte.
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        uint32_t codepoint = length == 1 ? byte : byte & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        out.push_back(valid ? codepoint : '?');
        i += valid ? length : 1;
    }
    return out;
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, int bakeThreads,
                     const std::filesystem::path& cacheFile) {
    // The empty display path means none was asked for, so display text uses the bold face and no
    // error is logged.
    return Load(regularPath, boldPath, std::string(), bakeThreads, cacheFile);
}

// On failure the bytes are cleared again, because Bake and CacheKey take an empty file to mean an
// absent face. The required flag only chooses the wording of the log line; whether a failure ends
// the load is up to LoadFaces.
bool FontAtlas::ReadFace(FileResult file, const std::string& path, Face& face, bool required) const {
    face.file.assign(file.bytes.begin(), file.bytes.end());
    if (!file.ok() || face.file.empty()) {
        face.file.clear();
        if (required)
            Log::Error("render: cannot read the font {}", path);
        else
            Log::Error("render: cannot read the display font {}; titles and numbers use the bold face "
                       "(scripts/deps installs fonts-quicksand)",
                       path);
        return false;
    }
    // stb_truetype trusts its input, so anything without a font signature is turned away first.
    int offset = stbtt_GetFontOffsetForIndex(face.file.data(), 0);
    if (face.file.size() < 12 || offset < 0 || !stbtt_InitFont(&face.info, face.file.data(), offset)) {
        if (required)
            Log::Error("render: {} is not a TrueType font", path);
        else
            Log::Error("render: the display font {} is not a TrueType or OpenType font; titles and numbers "
                       "use the bold face",
                       path);
        face.file.clear();
        return false;
    }
    // Maps the em square, not the ascent-to-descent height, to kBakeSize, so a text's fontSize is
    // an em size too.
    face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, kBakeSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
    face.ascent = ascent * face.scale;
    face.descent = descent * face.scale;
    face.lineGap = lineGap * face.scale;
    return true;
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath,
                     const std::string& displayPath, int bakeThreads, const std::filesystem::path& cacheFile) {
    // Font files named by path are the caller's choice, as a file on the command line is.
    FaceFiles faces;
    const std::string* paths[3] = {&regularPath, &boldPath, &displayPath};
    for (int f = 0; f < 3; ++f) {
        faces.where[f] = *paths[f];
        if (!paths[f]->empty())
            faces.files[f] = DataFile::Read(*paths[f], kMaxFontBytes, FileScope::CommandLine);
    }
    return LoadFaces(std::move(faces), bakeThreads, cacheFile);
}

bool FontAtlas::Load(const AssetTree& assets, const std::string& regularName, const std::string& boldName,
                     const std::string& displayName, int bakeThreads, const std::filesystem::path& cacheFile) {
    FaceFiles faces;
    const std::string* names[3] = {&regularName, &boldName, &displayName};
    for (int f = 0; f < 3; ++f) {
        faces.where[f] = assets.Describe(*names[f]);
        if (!names[f]->empty())
            faces.files[f] = assets.Read(*names[f], kMaxFontBytes);
    }
    return LoadFaces(std::move(faces), bakeThreads, cacheFile);
}

// The flags and faces are reset first, so a failed load leaves loaded() false even after an
// earlier success. Faces are parsed before the cache is consulted, since the key is made from
// their bytes.
bool FontAtlas::LoadFaces(FaceFiles faces, int bakeThreads, const std::filesystem::path& cacheFile) {
    m_loaded = false;
    m_fromCache = false;
    m_faces.clear();
    // There are three entries even without a display font, so code that walks kFontFaces can index
    // them all; the unused one just stays empty.
    m_faces.resize(kFontFaces);
    for (int f = 0; f < 2; ++f) {
        if (!ReadFace(std::move(faces.files[f]), faces.where[f], m_faces[f], true)) {
            m_faces.clear();
            return false;
        }
    }
    const bool display = !faces.where[2].empty();
    // FaceOf returns this index for display text, so the fallback to bold is decided once here and
    // not at each lookup.
    m_displayFace = display && ReadFace(std::move(faces.files[2]), faces.where[2], m_faces[2], false) ? 2 : 1;

    uint64_t key = cacheFile.empty() ? 0 : CacheKey();
    if (!cacheFile.empty()) {
        FontAtlasImage cached;
        std::string error;
        switch (FontAtlasCache::Read(cacheFile, key, kAtlasWidth, cached, error)) {
        case FontCacheRead::Loaded:
            // The cache replaces only the baking. Vertical metrics and kerning still come from the
            // font files parsed above.
            Apply(std::move(cached));
            m_fromCache = true;
            m_loaded = true;
            return true;
        case FontCacheRead::Damaged:
            Log::Error("render: the font cache {} is damaged ({}); baking the atlas again",
                       cacheFile.string(), error);
            break;
        case FontCacheRead::OtherFonts:
            Log::Debug("render: the font cache {} was made from other fonts; baking the atlas again",
                       cacheFile.string());
            break;
        case FontCacheRead::Missing:
            break;
        }
    }
    FontAtlasImage image = Bake(bakeThreads);
    // This has to precede the Apply below, which moves the pixels out of the image. A failed write
    // is logged and the load still succeeds.
    if (!cacheFile.empty()) {
        std::string error;
        if (!FontAtlasCache::Write(cacheFile, key, image, error)) {
            Log::Error("render: cannot keep the font cache: {}; the atlas is baked again next time", error);
        }
    }
    Apply(std::move(image));
    m_loaded = true;
    return true;
}

uint64_t FontAtlas::CacheKey() const {
    // The bake size goes in as thousandths, 48 as 48000, so a fractional change alters the key.
    // kFieldScale needs no entry because it follows from kOnEdge and kPadding.
    const int settings[] = {kAtlasWidth, kPadding, kOnEdge, static_cast<int>(kBakeSize * 1000.f)};
    uint64_t key = FontAtlasCache::Hash(settings, sizeof settings);
    std::vector<uint32_t> codepoints = BakedCodepoints();
    key = FontAtlasCache::Hash(codepoints.data(), codepoints.size() * sizeof(uint32_t), key);
    for (const Face& face : m_faces) {
        // A face that is not there hashes as an empty file, so adding a display font bakes anew.
        uint64_t bytes = face.file.size();
        // Hashing the length before the bytes keeps the boundary between two fonts part of the
        // key, and each hash seeds the next, so swapping the regular and bold files changes the
        // result.
        key = FontAtlasCache::Hash(&bytes, sizeof bytes, key);
        key = FontAtlasCache::Hash(face.file.data(), face.file.size(), key);
    }
    return key;
}

// Works in three passes: list the glyphs, compute their fields in parallel, then pack and copy
// them on the calling thread. Packing follows the list order, which is what keeps the result
// independent of the thread count.
FontAtlasImage FontAtlas::Bake(int bakeThreads) const {
    // Bake every glyph, then pack them on shelves of a fixed-width atlas.
    struct Baked {
        int face;
        uint32_t codepoint;
        // Allocated by stb_truetype and null for a glyph without an outline; owned here until the
        // copy loop frees it.
        unsigned char* field;
        // The offsets run from the pen to the bitmap's top-left corner with y down, unlike
        // FontGlyph::offset.
        int width, height, xoff, yoff;
        glm::ivec2 at;
    };
    std::vector<Baked> baked;
    std::vector<uint32_t> codepoints = BakedCodepoints();
    for (int f = 0; f < kFontFaces; ++f) {
        if (m_faces[f].file.empty()) {
            continue;
        }
        for (uint32_t c : codepoints) {
            // Index 0 is the font's missing-glyph shape. Leaving such codepoints out lets Find
            // substitute '?'; the space is kept regardless because its advance is needed.
            if (c != ' ' && stbtt_FindGlyphIndex(&m_faces[f].info, static_cast<int>(c)) == 0) {
                continue;
            }
            baked.push_back(Baked{f, c, nullptr, 0, 0, 0, 0, {0, 0}});
        }
    }
    // The distance fields are most of the start-up; each glyph's is its own, so threads share them out.
    // The fonts are only read, and the atlas comes out the same whatever the number of threads.
    auto bakeFrom = [&](size_t first, size_t step) {
        // Each thread strides through its own entries: with four threads, thread 1 takes 1, 5, 9
        // and so on. No entry is written twice, so no lock is needed, but the list must not grow
        // while this runs.
        for (size_t i = first; i < baked.size(); i += step) {
            Baked& b = baked[i];
            const Face& face = m_faces[b.face];
            b.field = stbtt_GetCodepointSDF(&face.info, face.scale, static_cast<int>(b.codepoint), kPadding,
                                            kOnEdge, kFieldScale, &b.width, &b.height, &b.xoff, &b.yoff);
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    int threads = bakeThreads > 0 ? bakeThreads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, kMaxBakeThreads);
    {
        // The calling thread takes share 0, so one worker fewer is started. The jthreads join at
        // the end of this block, so every field is ready before packing reads its size.
        std::vector<std::jthread> workers;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(bakeFrom, static_cast<size_t>(t), static_cast<size_t>(threads));
        bakeFrom(0, static_cast<size_t>(threads));
    }
    // Starting at 1 and stepping one extra pixel keeps a gap between neighbouring fields and along
    // the atlas border.
    glm::ivec2 pen{1, 1};
    int shelf = 0;
    for (Baked& b : baked) {
        // A field 50 wide at x 980 would need 1031 columns, so it opens a new shelf below the
        // tallest field of the current one.
        if (pen.x + b.width + 1 > kAtlasWidth) {
            pen = {1, pen.y + shelf + 1};
            shelf = 0;
        }
        b.at = pen;
        pen.x += b.width + 1;
        shelf = std::max(shelf, b.height);
    }
    // Doubles from 64 until the last shelf and its gap fit: a need of 200 rows gives 256.
    int height = 64;
    while (height < pen.y + shelf + 1) {
        height *= 2;
    }
    FontAtlasImage image;
    image.size = {kAtlasWidth, height};
    // Zero is the farthest-outside field value, so the gaps between glyphs read as empty.
    image.pixels.assign(static_cast<size_t>(image.size.x) * image.size.y, 0);
    for (Baked& b : baked) {
        for (int y = 0; y < b.height && b.field; ++y) {
            std::copy_n(b.field + y * b.width, b.width,
                        &image.pixels[static_cast<size_t>(b.at.y + y) * image.size.x + b.at.x]);
        }
        const Face& face = m_faces[b.face];
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(b.codepoint), &advance, &bearing);
        Glyph g;
        g.advance = advance * face.scale;
        g.size = {b.width, b.height};
        // Turns the top-left, y-down offset into the bottom-left corner with y up: yoff -40 and
        // height 46 put the bottom 6 below the baseline, so the offset is -6.
        g.offset = {b.xoff, -(b.yoff + b.height)};
        // Bitmap rows are stored top first, so uvMin is the glyph's top-left corner; Layout swaps
        // v to match.
        g.uvMin = glm::vec2(b.at) / glm::vec2(image.size);
        g.uvMax = glm::vec2(b.at + glm::ivec2(b.width, b.height)) / glm::vec2(image.size);
        image.glyphs[b.face].emplace_back(b.codepoint, g);
        stbtt_FreeSDF(b.field, nullptr);
    }
    return image;
}

// Expects m_faces to hold kFontFaces entries already. It replaces only their glyph tables and
// leaves the font data and metrics alone.
void FontAtlas::Apply(FontAtlasImage image) {
    m_size = image.size;
    m_pixels = std::move(image.pixels);
    for (int f = 0; f < kFontFaces; ++f) {
        m_faces[f].glyphs.clear();
        for (const auto& [codepoint, glyph] : image.glyphs[f]) {
            m_faces[f].glyphs[codepoint] = glyph;
        }
    }
}

// Returns null only when the face lacks '?' as well. The pointer refers into the glyph table and
// does not outlive the next load.
const FontAtlas::Glyph* FontAtlas::Find(int faceIndex, uint32_t codepoint) const {
    const Face& face = m_faces[faceIndex];
    auto it = face.glyphs.find(codepoint);
    if (it == face.glyphs.end()) {
        it = face.glyphs.find('?');
    }
    return it == face.glyphs.end() ? nullptr : &it->second;
}

// Dividing by 255 gives the field on a 0 to 1 scale: about 0.084 per unit at size 48 and twice
// that at 24, where a canvas unit spans two atlas pixels.
float FontAtlas::FieldPerUnit(float fontSize) {
    return fontSize > 0.f ? kFieldScale / 255.f * kBakeSize / fontSize : 0.f;
}

// The result is in atlas pixels. Layout moves its pen by the same advances and kerning, so a
// change to one must be made in the other or centred and right-aligned text drifts.
float FontAtlas::LineWidth(const std::vector<uint32_t>& line, int faceIndex) const {
    float width = 0.f;
    for (size_t i = 0; i < line.size(); ++i) {
        if (const Glyph* g = Find(faceIndex, line[i])) {
            width += g->advance;
        }
        if (i + 1 < line.size()) {
            const Face& face = m_faces[faceIndex];
            width += face.scale * stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(line[i]),
                                                                static_cast<int>(line[i + 1]));
        }
    }
    return width;
}

std::vector<std::vector<uint32_t>> FontAtlas::SplitLines(const DrawText2D& text) const {
    // There is at least one line even for empty text, so callers can subtract one from the count.
    // Dropping '\r' below makes a CRLF pair a single break.
    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t c : DecodeUtf8(text.text)) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r') {
            lines.back().push_back(c);
        }
    }
    if (!text.wrap || text.fontSize <= 0.f) {
        return lines;
    }
    // Brings the canvas width into LineWidth's atlas pixels: 200 units at size 24 become 400.
    float limit = text.rect.width / text.fontSize * kBakeSize;
    std::vector<std::vector<uint32_t>> wrapped;
    for (const auto& line : lines) {
        std::vector<uint32_t> current;
        size_t start = 0;
        // The bound includes line.size() so that an empty line still runs once and stays a blank
        // line in the output. After the last word, start is one past it and the loop ends.
        while (start <= line.size()) {
            size_t end = std::find(line.begin() + start, line.end(), ' ') - line.begin();
            std::vector<uint32_t> candidate = current;
            if (!candidate.empty()) {
                candidate.push_back(' ');
            }
            candidate.insert(candidate.end(), line.begin() + start, line.begin() + end);
            // Words are added greedily until the next one no longer fits. A word too wide on its
            // own is not broken: with current empty it is accepted and overruns the limit.
            if (!current.empty() && LineWidth(candidate, FaceOf(text.bold, text.display)) > limit) {
                wrapped.push_back(current);
                current.assign(line.begin() + start, line.begin() + end);
            } else {
                current = std::move(candidate);
            }
            start = end + 1;
        }
        wrapped.push_back(current);
    }
    return wrapped;
}

glm::vec2 FontAtlas::Measure(std::string_view text, float fontSize, bool bold, bool display) const {
    if (!m_loaded) {
        return {0.f, 0.f};
    }
    DrawText2D draw;
    draw.text = std::string(text);
    draw.fontSize = fontSize;
    draw.bold = bold;
    draw.display = display;
    auto lines = SplitLines(draw);
    int faceIndex = FaceOf(bold, display);
    float widest = 0.f;
    for (const auto& line : lines) {
        widest = std::max(widest, LineWidth(line, faceIndex));
    }
    const Face& face = m_faces[faceIndex];
    float lineHeight = face.ascent - face.descent + face.lineGap;
    float unit = fontSize / kBakeSize;
    // The gap counts only between lines. With ascent 40, descent -10 and gap 5, two lines take 55
    // + 50 = 105 atlas pixels, or 52.5 units at size 24.
    return {widest * unit,
            (lineHeight * static_cast<float>(lines.size() - 1) + face.ascent - face.descent) * unit};
}

void FontAtlas::Layout(const DrawText2D& text, std::vector<GlyphQuad>& out) const {
    if (!m_loaded || text.fontSize <= 0.f) {
        return;
    }
    int faceIndex = FaceOf(text.bold, text.display);
    const Face& face = m_faces[faceIndex];
    float unit = text.fontSize / kBakeSize;
    float lineHeight = (face.ascent - face.descent + face.lineGap) * unit;
    auto lines = SplitLines(text);
    float blockHeight =
        lineHeight * static_cast<float>(lines.size() - 1) + (face.ascent - face.descent) * unit;
    // One factor serves both axes so glyphs keep their proportions: a fit of 2/3 in width and 5/6
    // in height shrinks by 2/3. The lines were split at the full size and are not split again.
    if (text.shrinkToFit) {
        float widest = 0.f;
        for (const auto& line : lines)
            widest = std::max(widest, LineWidth(line, faceIndex) * unit);
        float fit = std::min(widest > text.rect.width ? text.rect.width / widest : 1.f,
                             blockHeight > text.rect.height ? text.rect.height / blockHeight : 1.f);
        // A rectangle without width or height gives no usable factor, and the text then keeps its
        // size.
        if (fit < 1.f && fit > 0.f) {
            unit *= fit;
            lineHeight *= fit;
            blockHeight *= fit;
        }
    }

    // Relies on the alignment values running row by row, left to right from the top: 5 is column
    // 2, row 1, the right edge at middle height.
    int column = static_cast<int>(text.alignment) % 3;
    int row = static_cast<int>(text.alignment) / 3;
    float top = text.rect.y + text.rect.height;
    if (row == 1) {
        // With y up, a block 40 high in a rectangle 100 high from y 0 has its top at 70, leaving
        // 30 on each side.
        top = text.rect.y + (text.rect.height + blockHeight) * 0.5f;
    } else if (row == 2) {
        top = text.rect.y + blockHeight;
    }
    float baseline = top - face.ascent * unit;
    for (const auto& line : lines) {
        float width = LineWidth(line, faceIndex) * unit;
        float x = text.rect.x;
        if (column == 1) {
            x += (text.rect.width - width) * 0.5f;
        } else if (column == 2) {
            x += text.rect.width - width;
        }
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph* g = Find(faceIndex, line[i]);
            if (!g) {
                continue;
            }
            // Spaces and glyphs without a bitmap add no quad but still move the pen below.
            if (line[i] != ' ' && g->size.x > 0.f) {
                GlyphQuad q;
                q.min = {x + g->offset.x * unit, baseline + g->offset.y * unit};
                q.max = q.min + g->size * unit;
                // The quad's lower edge takes the larger v, since the atlas stores each glyph's
                // top row first.
                q.uvMin = {g->uvMin.x, g->uvMax.y};
                q.uvMax = {g->uvMax.x, g->uvMin.y};
                out.push_back(q);
            }
            x += g->advance * unit;
            if (i + 1 < line.size()) {
                x += unit * face.scale *
                     stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(line[i]),
                                                   static_cast<int>(line[i + 1]));
            }
        }
        baseline -= lineHeight;
    }
}

} // namespace qs
