/*
 * Checks baking, measuring, layout, UTF-8 decoding, loading errors and the disk cache of FontAtlas
 * against real font files. The tests on FontAtlasTest, and the alignment cases derived from it,
 * share one atlas that is baked at suite setup and then just queried. The loading and cache tests
 * build their own atlases, since they look at how Load itself behaves and at what it logs. The
 * cache tests also get a temporary directory per test, where a first Load writes the file that
 * later steps read, damage or replace.
 */
#include "engine/render/internal/FontAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/GlesRenderer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace qs {
namespace {

// These files have to be installed where the tests run: suite setup asserts that the first two
// load, and the display face tests need the third.
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDisplay = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

// Baking is done once per suite because these tests do not change the shared atlas. A derived
// fixture counts as a suite of its own, so setup and teardown run again for it and the pointer is
// filled afresh.
class FontAtlasTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_atlas = new FontAtlas();
        ASSERT_TRUE(s_atlas->Load(kRegular, kBold));
    }
    static void TearDownTestSuite() { delete s_atlas; }

    // Returns a new vector for every call, so quads of two texts never mix and an index is the
    // quad's place within this one text.
    static std::vector<GlyphQuad> Lay(const DrawText2D& text) {
        std::vector<GlyphQuad> quads;
        s_atlas->Layout(text, quads);
        return quads;
    }

    static FontAtlas* s_atlas;
};

FontAtlas* FontAtlasTest::s_atlas = nullptr;

TEST_F(FontAtlasTest, BakesBothFacesIntoOneAtlas) {
    glm::ivec2 size = s_atlas->size();
    EXPECT_EQ(size.x, 1024);
    EXPECT_GE(size.y, 256);
    const auto& pixels = s_atlas->pixels();
    // One byte a pixel: at 1024 x 256 that makes 262144. The cast makes the product a size_t like
    // the vector's size.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(size.x) * size.y);
    // A blank atlas would pass the size checks above, so this asks for more than 10000 pixels over
    // half strength as proof that glyphs were drawn.
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint8_t v) { return v > 128; }), 10000);
}

// The glyphs are baked on several threads; the atlas and the layout must not depend on how many.
TEST_F(FontAtlasTest, TheAtlasIsTheSameWhateverTheNumberOfBakingThreads) {
    DrawText2D text;
    // The three escaped bytes are U+2022, a bullet, so the comparison also covers a glyph outside
    // ASCII.
    text.text = "Level 12 \xE2\x80\xA2 SPOTTED!";
    text.fontSize = 64.f;
    text.rect = {0.f, 0.f, 900.f, 200.f};
    // If a glyph's place in the atlas followed which thread finished first, the pixels or the
    // texture coordinates would differ between these counts and the shared atlas, which was loaded
    // without naming one.
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        FontAtlas atlas;
        ASSERT_TRUE(atlas.Load(kRegular, kBold, threads));
        EXPECT_EQ(atlas.size(), s_atlas->size());
        // Compared through ==, so a failure reports a plain false instead of listing pixel values.
        EXPECT_TRUE(atlas.pixels() == s_atlas->pixels());
        std::vector<GlyphQuad> quads;
        atlas.Layout(text, quads);
        std::vector<GlyphQuad> expected = Lay(text);
        ASSERT_EQ(quads.size(), expected.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            // One corner on the canvas and one in the atlas are compared for each quad, so both a
            // shifted layout and a moved glyph are noticed. The comparison is exact, with no
            // rounding allowed for.
            EXPECT_EQ(quads[i].min, expected[i].min);
            EXPECT_EQ(quads[i].uvMax, expected[i].uvMax);
        }
    }
}

TEST_F(FontAtlasTest, MeasuresWidthsAndLines) {
    // The last argument chooses the bold face. The checks compare widths with each other rather
    // than with fixed numbers: W against i, bold against regular.
    EXPECT_GT(s_atlas->Measure("WW", 48.f, false).x, s_atlas->Measure("ii", 48.f, false).x);
    EXPECT_GT(s_atlas->Measure("Quietstep", 48.f, true).x, s_atlas->Measure("Quietstep", 48.f, false).x);
    // Width grows in proportion to font size: 96 is twice 48, so the width must double to within a
    // thousandth.
    EXPECT_NEAR(s_atlas->Measure("3/5", 96.f, true).x, 2.f * s_atlas->Measure("3/5", 48.f, true).x, 1e-3f);
    glm::vec2 one = s_atlas->Measure("ab", 48.f, false);
    glm::vec2 two = s_atlas->Measure("ab\nab", 48.f, false);
    // A block is as wide as its widest line, so repeating the same line adds height but no width.
    EXPECT_FLOAT_EQ(one.x, two.x);
    EXPECT_GT(two.y, one.y * 1.8f);
}

// Column and row are indexes into the expected positions in the test below. Since y counts
// upwards, TopLeft is column 0, row 2.
struct AlignCase {
    TextAlignment alignment;
    // Where the text's box should sit in a 400 x 200 rectangle at (100, 100): 0 low edge, 1 centre, 2 high
    // edge.
    int column;
    int row;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << "alignment " << static_cast<int>(c.alignment) << ", column " << c.column << ", row " << c.row;
}

// Takes Lay and the shared atlas from the base and adds the parameter, so the nine alignments cost
// one bake between them.
class FontAlignment : public FontAtlasTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(FontAlignment, PlacesTheBlockInTheRectangle) {
    DrawText2D text;
    text.text = "HHH";
    text.rect = {100.f, 100.f, 400.f, 200.f};
    text.fontSize = 50.f;
    text.alignment = GetParam().alignment;
    auto quads = Lay(text);
    // The lines below take the first quad as the left end and the last as the right end, which
    // holds for a single line of three glyphs and would be undefined on an empty vector.
    ASSERT_EQ(quads.size(), 3u);
    float left = quads.front().min.x, right = quads.back().max.x;
    float bottom = quads.front().min.y, top = quads.front().max.y;
    // The rectangle starts at 100 and is 400 wide, so its left edge, centre and right edge are
    // 100, 300 and 500. The 8 units of tolerance leave room for the space a glyph keeps at its
    // sides.
    float expectedX[] = {100.f, 300.f, 500.f};
    float x = GetParam().column == 0 ? left : GetParam().column == 1 ? (left + right) * 0.5f : right;
    EXPECT_NEAR(x, expectedX[GetParam().column], 8.f);
    // With a height of 200 the low edge, centre and top are 100, 200 and 300. The tolerance is
    // wider than across because a line also reserves room for descenders, which an H does not
    // have.
    float expectedY[] = {100.f, 200.f, 300.f};
    float y = GetParam().row == 0 ? bottom : GetParam().row == 1 ? (bottom + top) * 0.5f : top;
    EXPECT_NEAR(y, expectedY[GetParam().row], 16.f);
}

INSTANTIATE_TEST_SUITE_P(
    FontAtlas, FontAlignment,
    testing::Values(AlignCase{TextAlignment::TopLeft, 0, 2}, AlignCase{TextAlignment::Top, 1, 2},
                    AlignCase{TextAlignment::TopRight, 2, 2}, AlignCase{TextAlignment::Left, 0, 1},
                    AlignCase{TextAlignment::Center, 1, 1}, AlignCase{TextAlignment::Right, 2, 1},
                    AlignCase{TextAlignment::BottomLeft, 0, 0}, AlignCase{TextAlignment::Bottom, 1, 0},
                    AlignCase{TextAlignment::BottomRight, 2, 0}));

TEST_F(FontAtlasTest, WrapsAtSpacesToStayInsideTheWidth) {
    DrawText2D text;
    text.text = "tap and drag to draw a path around the guards";
    text.rect = {0.f, 0.f, 300.f, 1000.f};
    text.fontSize = 40.f;
    text.alignment = TextAlignment::TopLeft;
    text.wrap = true;
    auto quads = Lay(text);
    // Without any quads maxX would stay 0 and pass the width check below without proving anything.
    ASSERT_FALSE(quads.empty());
    float maxX = 0.f, minY = 1e9f;
    for (const GlyphQuad& q : quads) {
        maxX = std::max(maxX, q.max.x);
        minY = std::min(minY, q.min.y);
    }
    EXPECT_LE(maxX, 300.f + 8.f);
    // Lines run down from the top at 1000, so the lowest glyph has to reach below 1000 - 3 * 40 =
    // 880, which takes several lines.
    EXPECT_LT(minY, 1000.f - 3.f * 40.f);
    text.wrap = false;
    // The same text without wrapping must run past 600, twice the rectangle's width. This shows
    // that wrapping kept it inside, not a text that was short anyway.
    EXPECT_GT(Lay(text).back().max.x, 600.f);
}

TEST_F(FontAtlasTest, MissingCharactersShowAsQuestionMarks) {
    DrawText2D known, missing;
    known.text = "?";
    missing.text = "\xE4\xB8\xAD"; // U+4E2D is not in the baked set.
    auto a = Lay(known), b = Lay(missing);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // Equal atlas coordinates mean that both texts draw the same baked glyph, not just one of a
    // similar size.
    EXPECT_EQ(a[0].uvMin, b[0].uvMin);
}

struct Utf8Case {
    const char* text;
    std::vector<uint32_t> codepoints;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << '"';
    // Relies on the terminating zero, so a case text cannot hold a zero byte in its middle.
    for (const char* p = c.text; *p; ++p) {
        // Plain char may be signed. Without this cast 0xC3 could turn negative and index outside
        // the digit table; with it the halves are 12 and 3, printed as \xc3.
        auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte < 0x7f)
            *os << *p;
        else
            *os << "\\x"
                << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
    }
    *os << "\" (" << c.codepoints.size() << " code points)";
}

// Decoding is a static function, so these cases need neither an atlas nor the fonts.
class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesOrReplacesBadBytes) {
    EXPECT_EQ(FontAtlas::DecodeUtf8(GetParam().text), GetParam().codepoints);
}

// The valid cases take one to four bytes: C3 A9 gives 3 * 64 + 41 = 233, which is 0xE9. In the bad
// ones decoding resumes at the next byte instead of skipping the promised length, so E2 28 A1
// yields a question mark, the bracket, and another question mark for the stray A1. The literal
// after \xFF is split because the hex escape would otherwise take in the b.
INSTANTIATE_TEST_SUITE_P(FontAtlas, Utf8,
                         testing::Values(Utf8Case{"3/5", {'3', '/', '5'}},
                                         Utf8Case{"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
                                         Utf8Case{"\xE2\x82\xAC", {0x20AC}},
                                         Utf8Case{"\xF0\x9F\x98\x80", {0x1F600}},
                                         Utf8Case{"a\xFF"
                                                  "b",
                                                  {'a', '?', 'b'}},
                                         Utf8Case{"\xC3", {'?'}}, Utf8Case{"\xE2\x28\xA1", {'?', '(', '?'}}));

TEST(FontAtlasLoad, AMissingFontIsAnErrorNotACrash) {
    // The capture has to exist before Load runs, or the error line would be missed.
    LogCapture log;
    FontAtlas atlas;
    EXPECT_FALSE(atlas.Load("/nonexistent/font.ttf", kBold));
    EXPECT_FALSE(atlas.loaded());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "render: cannot read the font /nonexistent/font.ttf"));
    std::vector<GlyphQuad> quads;
    DrawText2D text;
    text.text = "hello";
    // An atlas that failed to load still accepts Layout calls and yields no quads, so callers need
    // not check loaded() first.
    atlas.Layout(text, quads);
    EXPECT_TRUE(quads.empty());
}

TEST(FontAtlasLoad, AFileThatIsNotAFontIsRejected) {
    LogCapture log;
    FontAtlas atlas;
    // This file exists and can be read, so the refusal comes from looking at its contents and not
    // from opening it. QS_SOURCE_DIR must be a string literal for the two parts to join.
    EXPECT_FALSE(atlas.Load(QS_SOURCE_DIR "/CMakeLists.txt", kBold));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a TrueType font"));
}

// The renderer's fonts are the ones the build ships in its asset tree, the same bytes as the
// installed fonts, so the atlas and every picture drawn with it stay the same.
TEST(FontAtlasLoad, TheShippedFontsReadFromTheAssetTreeBakeTheSameAtlasAsTheInstalledOnes) {
    const GlesRendererOptions options;
    LogCapture log;
    FontAtlas shipped;
    ASSERT_TRUE(shipped.Load(options.fontAssets, options.regularFont, options.boldFont, options.displayFont));
    EXPECT_TRUE(shipped.hasDisplayFace());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    FontAtlas installed;
    ASSERT_TRUE(installed.Load(kRegular, kBold, kDisplay));
    EXPECT_EQ(shipped.size(), installed.size());
    // Updating the shipped or the installed fonts alone makes this fail as soon as the glyphs
    // differ.
    EXPECT_TRUE(shipped.pixels() == installed.pixels());
}

// A font the tree does not hold, or holds as something else, is one error line: without the body
// faces there is no text, without the display face the bold face stands in.
TEST(FontAtlasLoad, AFontMissingOrBrokenInTheAssetTreeIsOneErrorLine) {
    const GlesRendererOptions options;
    // Messages about a name inside the tree carry the full path under this first root, so the
    // expected texts are built from it.
    const std::string root = options.fontAssets.roots().front().string();
    struct Case {
        std::string regular;
        std::string display;
        bool loaded;
        std::string error;
    };
    // The first three cases spoil the regular face and the load fails; the last two spoil just the
    // display face and the load succeeds. The name that climbs out with ../ is reported as given,
    // without the root in front.
    const Case cases[] = {
        {"fonts/Missing.ttf", options.displayFont, false,
         "render: cannot read the font " + root + "/fonts/Missing.ttf"},
        {"../fonts/DejaVuSans.ttf", options.displayFont, false, "render: cannot read the font ../fonts/DejaVuSans.ttf"},
        {"levels/level1.json", options.displayFont, false, "levels/level1.json is not a TrueType font"},
        {options.regularFont, "fonts/Missing.otf", true,
         "render: cannot read the display font " + root + "/fonts/Missing.otf; titles and numbers use the bold face"},
        {options.regularFont, "levels/level1.json", true, "level1.json is not a TrueType or OpenType font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regular + " " + c.display);
        LogCapture log;
        FontAtlas atlas;
        EXPECT_EQ(atlas.Load(options.fontAssets, c.regular, options.boldFont, c.display), c.loaded);
        // Holds for every case: when a body face fails, a good display font does not count as
        // present either.
        EXPECT_FALSE(atlas.hasDisplayFace());
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
        // The last captured line is added to a failure message. The check for an empty list
        // matters because back() on an empty vector is undefined.
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << (log.lines().empty() ? "" : log.lines().back().second);
    }
}

// Titles and numbers have a face of their own; without it they are drawn in the bold face, said once.
TEST(FontAtlasLoad, TheDisplayFaceIsItsOwnOrTheBoldFaceStandsIn) {
    // A null error means that no error line is expected, which is why the count and the text are
    // checked separately below.
    struct Case {
        const char* display;
        bool own;
        const char* error;
    } cases[] = {
        {kDisplay, true, nullptr},
        {"/nonexistent/display.otf", false, "render: cannot read the display font /nonexistent/display.otf"},
        {QS_SOURCE_DIR "/CMakeLists.txt", false, "is not a TrueType or OpenType font"},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        LogCapture log;
        FontAtlas atlas;
        ASSERT_TRUE(atlas.Load(kRegular, kBold, c.display));
        EXPECT_EQ(atlas.hasDisplayFace(), c.own);
        EXPECT_EQ(log.Count(LogLevel::Error, "render:"), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        }
        // The fourth argument asks for the display face, and the next call measures the same text
        // in bold without it.
        glm::vec2 display = atlas.Measure("2147483647 LEVEL CLEARED", 100.f, true, true);
        glm::vec2 bold = atlas.Measure("2147483647 LEVEL CLEARED", 100.f, true);
        EXPECT_GT(display.x, 0.f);
        // The two sizes must match exactly when the bold face stands in, and must differ when the
        // display face is its own.
        EXPECT_EQ(display == bold, !c.own);
        DrawText2D text;
        text.text = "12000";
        text.rect = {0.f, 0.f, 400.f, 100.f};
        text.display = true;
        std::vector<GlyphQuad> quads;
        atlas.Layout(text, quads);
        EXPECT_EQ(quads.size(), 5u);
    }
}

// The baked atlas kept between launches: a later load reads the same atlas back, and a cache file
// that is damaged, for other fonts or cannot be written is reported (or not) and baked over.
class FontAtlasCacheTest : public testing::Test {
protected:
    // The directory is named after the test, so tests run side by side do not share a cache file.
    // Parameterised names hold a slash, as in IsReportedOnceAndBakedOver/Empty, which would
    // otherwise make a nested path. Removing leftovers first ensures that the first Load finds no
    // cache.
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = std::filesystem::temp_directory_path() / ("qs-font-cache-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "font-atlas.cache";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Reads the file whole and in binary mode, so no byte is translated. A file that cannot be
    // opened gives an empty vector.
    std::vector<char> Bytes() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Truncating matters when the new bytes are fewer, as no old tail may remain. The stream is a
    // temporary that closes at the end of the statement, so the next Load sees everything written.
    void Overwrite(const std::vector<char>& bytes) const {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir, file;
};

// The text brings together what a cache has to restore: a star (U+2605), an accented letter, pairs
// such as AV that fonts often set closer, a line break and wrapping.
std::vector<GlyphQuad> LayOut(const FontAtlas& atlas) {
    DrawText2D text;
    text.text = "Level 30 \xE2\x98\x85 Caf\xC3\xA9 AV Wy\nTap to continue";
    text.rect = {0.f, 0.f, 300.f, 200.f};
    text.bold = true;
    text.wrap = true;
    std::vector<GlyphQuad> quads;
    atlas.Layout(text, quads);
    return quads;
}

// Sizes are compared first because std::equal reads as many elements from b as a holds.
// Coordinates must match exactly, so cached metrics have to survive the trip to disk without
// rounding.
bool SameQuads(const std::vector<GlyphQuad>& a, const std::vector<GlyphQuad>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const GlyphQuad& x, const GlyphQuad& y) {
               return x.min == y.min && x.max == y.max && x.uvMin == y.uvMin && x.uvMax == y.uvMax;
           });
}

TEST_F(FontAtlasCacheTest, ALaterLoadReadsTheSameAtlasBack) {
    LogCapture log;
    FontAtlas baked;
    // Setup left the directory empty, so this load must bake and then write the file that the
    // second one reads.
    ASSERT_TRUE(baked.Load(kRegular, kBold, 0, file));
    EXPECT_FALSE(baked.fromCache());
    ASSERT_TRUE(std::filesystem::exists(file));
    FontAtlas read;
    ASSERT_TRUE(read.Load(kRegular, kBold, 0, file));
    EXPECT_TRUE(read.fromCache());
    EXPECT_EQ(read.size(), baked.size());
    EXPECT_TRUE(read.pixels() == baked.pixels());
    EXPECT_TRUE(SameQuads(LayOut(read), LayOut(baked)));
    // Two empty layouts would also count as the same quads, so this makes the comparison above
    // mean something.
    EXPECT_FALSE(LayOut(read).empty());
    EXPECT_EQ(read.Measure("Quietstep", 40.f, false), baked.Measure("Quietstep", 40.f, false));
    EXPECT_EQ(log.Count(LogLevel::Error, "render:"), 0);
}

// The function edits the bytes of a good cache file in place. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct DamageCase {
    const char* name;
    std::function<void(std::vector<char>&)> damage;
};
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFontCache : public FontAtlasCacheTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFontCache, IsReportedOnceAndBakedOver) {
    FontAtlas first;
    // Writes the good file that is then damaged, and its pixels serve as the reference for the
    // atlas baked after the damage.
    ASSERT_TRUE(first.Load(kRegular, kBold, 0, file));
    std::vector<char> bytes = Bytes();
    GetParam().damage(bytes);
    Overwrite(bytes);
    {
        // The inner scope keeps this capture, which expects one error, apart from the later one,
        // which expects none.
        LogCapture log;
        FontAtlas atlas;
        ASSERT_TRUE(atlas.Load(kRegular, kBold, 0, file));
        EXPECT_FALSE(atlas.fromCache());
        EXPECT_TRUE(atlas.pixels() == first.pixels());
        EXPECT_EQ(log.Count(LogLevel::Error, "render: the font cache"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "is damaged"), 1);
    }
    // Baked over: the next load reads it again without a word.
    LogCapture log;
    FontAtlas again;
    ASSERT_TRUE(again.Load(kRegular, kBold, 0, file));
    EXPECT_TRUE(again.fromCache());
    EXPECT_EQ(log.Count(LogLevel::Error, "render:"), 0);
}

// Some cases change the file's length and others keep it, so comparing sizes alone would not find
// them all. Flipping a bit with 0x40 changes the byte whatever its value was.
INSTANTIATE_TEST_SUITE_P(
    FontAtlas, DamagedFontCache,
    testing::Values(DamageCase{"Empty", [](std::vector<char>& b) { b.clear(); }},
                    DamageCase{"CutShort", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
                    DamageCase{"OneByteLonger", [](std::vector<char>& b) { b.push_back('x'); }},
                    DamageCase{"APixelChanged", [](std::vector<char>& b) { b[b.size() - 100] ^= 0x40; }},
                    DamageCase{"NotACacheAtAll", [](std::vector<char>& b) { b.assign(b.size(), 'A'); }},
                    DamageCase{"HugeGlyphCount",
                               [](std::vector<char>& b) {
                                   // The regular face's glyph count, just after the key, width and height.
                                   for (size_t i = 24; i < 28; ++i) {
                                       // Four such bytes read as 4294967295, or as -1 if signed.
                                       // The load must report damage and bake, not work with that
                                       // count.
                                       b[i] = '\xFF';
                                   }
                               }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(FontAtlasCacheTest, ACacheOfOtherFontsIsBakedOverQuietly) {
    FontAtlas swapped;
    // The same two files in swapped roles: a cache matched without regard to their order would
    // wrongly be accepted. A mismatch is not damage, hence no error line below.
    ASSERT_TRUE(swapped.Load(kBold, kRegular, 0, file));
    LogCapture log;
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Load(kRegular, kBold, 0, file));
    EXPECT_FALSE(atlas.fromCache());
    EXPECT_EQ(log.Count(LogLevel::Error, "render:"), 0);
    // The quiet bake also replaced the file, so the same fonts now load from it.
    FontAtlas again;
    ASSERT_TRUE(again.Load(kRegular, kBold, 0, file));
    EXPECT_TRUE(again.fromCache());
    EXPECT_TRUE(again.pixels() == atlas.pixels());
}

TEST_F(FontAtlasCacheTest, TheDisplayFaceIsKeptAndACacheFromBeforeItIsBakedOverQuietly) {
    FontAtlas first;
    ASSERT_TRUE(first.Load(kRegular, kBold, kDisplay, 0, file));
    ASSERT_TRUE(first.hasDisplayFace());
    FontAtlas read;
    ASSERT_TRUE(read.Load(kRegular, kBold, kDisplay, 0, file));
    EXPECT_TRUE(read.fromCache());
    // Shows that the display face's own metrics come back from the file along with its presence.
    EXPECT_EQ(read.Measure("1,500", 80.f, true, true), first.Measure("1,500", 80.f, true, true));
    // A file of the two-face atlas that came before reads as made from other fonts.
    std::vector<char> bytes = Bytes();
    // Altering this byte must read as a mismatch rather than as damage, so the error count below
    // is zero, unlike in the damage cases.
    bytes[7] = '1';
    Overwrite(bytes);
    LogCapture log;
    FontAtlas again;
    ASSERT_TRUE(again.Load(kRegular, kBold, kDisplay, 0, file));
    EXPECT_FALSE(again.fromCache());
    EXPECT_TRUE(again.pixels() == first.pixels());
    EXPECT_EQ(log.Count(LogLevel::Error, "render:"), 0);
}

TEST_F(FontAtlasCacheTest, ACacheThatCannotBeWrittenStillGivesTheAtlas) {
    // A directory stands where the file should go.
    std::filesystem::create_directories(file);
    LogCapture log;
    FontAtlas atlas;
    // Failing to keep the cache costs one error line and a new bake next time, never the text: the
    // load still succeeds.
    ASSERT_TRUE(atlas.Load(kRegular, kBold, 0, file));
    EXPECT_TRUE(atlas.loaded());
    EXPECT_FALSE(atlas.fromCache());
    EXPECT_EQ(log.Count(LogLevel::Error, "render: cannot keep the font cache"), 1);
    EXPECT_FALSE(LayOut(atlas).empty());
}

} // namespace
} // namespace qs
