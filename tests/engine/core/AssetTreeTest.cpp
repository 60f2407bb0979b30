// The packaged-data reader against names that would leave the tree, things that are not files,
// and sizes past the cap; and the order in which its roots are searched.

#include "engine/core/AssetTree.h"
#include "tests/tools/InChild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qs {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

void Spit(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

using test::InChild;

class AssetTreeTest : public ::testing::Test {
protected:
    fs::path root;
    fs::path first;
    fs::path second;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("qs-assets-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(root);
        first = root / "tree";
        second = root / "built";
        Spit(first / "levels/level1.json", "{}");
        Spit(first / "ads/ad_units.json", std::string(100, 'x'));
        Spit(first / "shared.txt", "first");
        Spit(second / "shared.txt", "second");
        Spit(second / "fonts/face.ttf", "font");
        Spit(root / "outside.txt", "secret");
        fs::create_directories(first / "levels/folder.json");
        ::mkfifo((first / "levels/fifo.json").c_str(), 0644);
        fs::create_symlink(root / "outside.txt", first / "levels/link.json");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(AssetTreeTest, ANameReadsInsideTheTreeUpToItsCapAndIsRefusedOtherwiseWithAReason) {
    struct Case {
        std::string name;
        std::size_t cap;
        FileStatus status;
        const char* reasonOrBytes;
    };
    const Case cases[] = {
        {"levels/level1.json", 1024, FileStatus::Ok, "{}"},
        {"ads/ad_units.json", 100, FileStatus::Ok, nullptr},
        {"ads/ad_units.json", 99, FileStatus::TooLarge, "larger than 99 bytes"},
        {"levels/level9.json", 1024, FileStatus::Missing, "no such file"},
        {"levels/folder.json", 1024, FileStatus::Directory, "a directory"},
        {"levels/fifo.json", 1024, FileStatus::NotRegular, "a FIFO, not a regular file"},
        {"levels/link.json", 1024, FileStatus::SymbolicLink, "a symbolic link"},
        {"../outside.txt", 1024, FileStatus::Failed, "a '..' part"},
        {"levels/../../outside.txt", 1024, FileStatus::Failed, "a '..' part"},
        {(root / "outside.txt").string(), 1024, FileStatus::Failed, "an absolute path"},
        {"levels/level1.json\0.txt"s, 1024, FileStatus::Failed, "a NUL"},
        {"levels//level1.json", 1024, FileStatus::Failed, "an empty part"},
        {"", 1024, FileStatus::Failed, "an empty asset name"},
    };
    const AssetTree tree({first, second});
    for (const Case& c : cases) {
        SCOPED_TRACE(tree.Describe(c.name));
        // In a child: a FIFO that blocked its opener would hang the test otherwise.
        int code = InChild([&] {
            FileResult read = tree.Read(c.name, c.cap);
            if (read.status != c.status)
                return 1;
            if (read.ok())
                return c.reasonOrBytes && read.bytes != c.reasonOrBytes ? 2 : 0;
            if (read.reason.find(c.reasonOrBytes) == std::string::npos || !read.bytes.empty())
                return 3;
            // What stands under a name is in the tree, so that reading it says what is wrong with it;
            // a name that would leave the tree is not.
            const bool contained = c.status != FileStatus::Missing && c.status != FileStatus::Failed;
            return tree.Contains(c.name) != contained ? 4 : 0;
        });
        EXPECT_EQ(code, 0);
    }
}

TEST_F(AssetTreeTest, RootsAreSearchedInOrderAndTheFirstHoldingANameAnswersForIt) {
    const AssetTree tree({first, second});
    EXPECT_EQ(tree.Read("shared.txt", 64).bytes, "first");
    EXPECT_EQ(tree.Read("fonts/face.ttf", 64).bytes, "font");
    EXPECT_TRUE(tree.Contains("fonts/face.ttf"));
    EXPECT_EQ(tree.Describe("fonts/face.ttf"), (second / "fonts/face.ttf").string());
    // A name no root holds is named under the first, where it was looked for first.
    EXPECT_EQ(tree.Describe("levels/level9.json"), (first / "levels/level9.json").string());
    // A refused name is shown as given, with nothing unprintable reaching the log.
    EXPECT_EQ(tree.Describe("a\nb\0c"s), "a?b?c");
}

TEST(PackagedAssets, TheShippedTreeHoldsTheLevelsTheSettingsAndTheFonts) {
    const AssetTree tree = AssetTree::Packaged();
    for (const char* name : {"levels/tutorial.json", "levels/level1.json", "ads/ad_units.json",
                             "remoteconfig/default.json", "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf",
                             "fonts/Quicksand-Bold.ttf", "fonts/DejaVu-LICENSE.txt", "fonts/Quicksand-OFL.txt"}) {
        SCOPED_TRACE(name);
        FileResult read = tree.Read(name, 16u << 20);
        EXPECT_TRUE(read.ok()) << read.reason;
        EXPECT_FALSE(read.bytes.empty());
    }
}

} // namespace
} // namespace qs
