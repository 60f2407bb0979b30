// The file layer against hostile files: directories, FIFOs, links out of the data directory, huge
// files and a file-size limit, for every kind of access; and the sweep of a killed run's parts.

#include "engine/core/DataFile.h"
#include "engine/core/FileFailureLog.h"
#include "engine/core/Log.h"
#include "tests/tools/InChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qs {
namespace {

namespace fs = std::filesystem;

// Returns the whole file byte for byte; one that cannot be opened reads as empty.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Overwrites what was there and does not create folders. The stream is a temporary, so the file is
// closed and complete when the statement ends.
void Spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test its own folder, named by process and test, so that tests running side by side do
// not meet. Files under test go in its data subfolder, while outside.txt beside it is the target
// for links that lead out.
class DataFileTest : public ::testing::Test {
protected:
    fs::path root;
    fs::path data;
    fs::path outside;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("qs-datafile-" + std::to_string(getpid()) + "-" + info->name());
        // Clears what an earlier run with the same process number may have left.
        fs::remove_all(root);
        data = root / "data";
        fs::create_directories(data);
        outside = root / "outside.txt";
        // The known text lets a test see whether anything was written through a link.
        Spit(outside, "kept\n");
    }
    void TearDown() override { fs::remove_all(root); }

    // The hostile things a file of the data directory can be.
    enum class Hostile { Directory, Fifo, LinkOutside, Huge };
    // Puts one such thing at the given name, which must be free, and returns its path. Huge is
    // 4096 bytes, four times the cap of 1024 the tests read with.
    fs::path Make(Hostile kind, const std::string& name) {
        fs::path path = data / name;
        switch (kind) {
        case Hostile::Directory: fs::create_directory(path); break;
        case Hostile::Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
        case Hostile::LinkOutside: fs::create_symlink(outside, path); break;
        case Hostile::Huge: Spit(path, std::string(4096, 'x')); break;
        }
        return path;
    }
};

using test::InChild;

TEST_F(DataFileTest, EveryAccessRefusesHostileFilesAtOnceWithAReason) {
    struct Case {
        Hostile kind;
        FileStatus read;
        const char* reason;
    };
    const Case cases[] = {
        {Hostile::Directory, FileStatus::Directory, "a directory"},
        {Hostile::Fifo, FileStatus::NotRegular, "a FIFO, not a regular file"},
        {Hostile::LinkOutside, FileStatus::SymbolicLink, "a symbolic link"},
        {Hostile::Huge, FileStatus::TooLarge, "larger than 1024 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        fs::path path = Make(c.kind, "file");
        // In a child: a FIFO that blocked its opener would hang the test otherwise.
        int code = InChild([&] {
            FileResult read = DataFile::Read(path, 1024, FileScope::DataDirectory);
            if (read.status != c.read || read.reason.find(c.reason) == std::string::npos)
                return 1;
            FileResult appended = DataFile::Append(path, "event\n", FileScope::DataDirectory);
            // Size is refused only in reading, where a cap is passed; a large regular file may
            // still be appended to or opened for writing.
            if (c.kind != Hostile::Huge && appended.ok())
                return 2;
            FileResult opened;
            int fd = DataFile::OpenForWriting(path, FileScope::DataDirectory, opened);
            if (c.kind != Hostile::Huge && fd >= 0)
                return 3;
            return 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Slurp(outside), "kept\n") << "written through a link";
        // Every case uses the same name, so it has to be free again. A link is removed itself, not
        // the file it points to.
        fs::remove_all(path);
    }
}

// A path given on the command line may be a link or a device, which the data directory's scope
// refuses for links. A FIFO is refused in both scopes.
TEST_F(DataFileTest, CommandLineFilesFollowLinksAndReadDevicesWithoutBlocking) {
    fs::path link = data / "level.json";
    fs::create_symlink(outside, link);
    FileResult read = DataFile::Read(link, 1024, FileScope::CommandLine);
    ASSERT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(read.bytes, "kept\n");
    // An endless device stops at the cap.
    EXPECT_EQ(DataFile::Read("/dev/zero", 1024, FileScope::CommandLine).status, FileStatus::TooLarge);
    fs::path fifo = Make(Hostile::Fifo, "script.txt");
    // In a child for the same reason as above: an open that waited for a writer would never
    // return.
    EXPECT_EQ(InChild([&] {
                  return DataFile::Read(fifo, 1024, FileScope::CommandLine).status == FileStatus::NotRegular ? 0
                                                                                                            : 1;
              }),
              0);
    EXPECT_EQ(DataFile::Read(data / "absent", 1024, FileScope::CommandLine).status, FileStatus::Missing);
}

// The new text must land under the link's own name as a regular file, leaving the old target
// alone. A directory cannot be replaced, and the failed attempt must clean up its temporary file.
TEST_F(DataFileTest, ReplacingALinkReplacesTheLinkNotItsTarget) {
    fs::path link = data / "consent.json";
    fs::create_symlink(outside, link);
    ASSERT_TRUE(DataFile::Replace(link, "{}\n").ok());
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(link), "{}\n");
    EXPECT_EQ(Slurp(outside), "kept\n");
    fs::path dir = Make(Hostile::Directory, "settings.json");
    FileResult onDir = DataFile::Replace(dir, "{}\n");
    EXPECT_EQ(onDir.status, FileStatus::Directory);
    // Nothing is left beside it.
    EXPECT_FALSE(fs::exists(DataFile::TemporaryFor(dir)));
}

TEST_F(DataFileTest, AWriteOverAFileSizeLimitIsAFailureNotADeath) {
    fs::path path = data / "events.jsonl";
    // The size limit and the ignored signal belong to the process, so they are set in a child and
    // end with it.
    int code = InChild([&] {
        // By default this signal ends the process at the limit; ignored, it lets the write fail
        // with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The 8192 bytes cross the limit of 4096 halfway, so a write that stops short must be
        // followed up until the real error appears.
        FileResult appended = DataFile::Append(path, std::string(8192, 'x'), FileScope::DataDirectory);
        if (appended.ok() || appended.reason != std::strerror(EFBIG))
            return 1;
        FileResult replaced = DataFile::Replace(data / "font-atlas.cache", std::string(8192, 'x'));
        // A failed replacement must not leave its half-written temporary file behind.
        if (replaced.ok() || fs::exists(DataFile::TemporaryFor(data / "font-atlas.cache")))
            return 2;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// A part carries the number of the process that wrote it, and only a number that no longer belongs
// to a process marks it as left over.
TEST_F(DataFileTest, TheSweepRemovesOnlyPartsOfProcessesThatAreGone) {
    pid_t gone = fork();
    // Leaves at once, without running the exit handlers copied from the test process.
    if (gone == 0)
        _exit(0);
    // Until it is waited for, an ended child still holds its process number and could pass for a
    // living one.
    waitpid(gone, nullptr, 0);
    const std::string stale = "font-atlas.cache." + std::to_string(gone) + ".part";
    // The parent of the test process stands for another run still at work.
    const std::string live = "font-atlas.cache." + std::to_string(getppid()) + ".part";
    for (const std::string& name : {stale, live, std::string("notes.part"), std::string("x.12ab.part")})
        Spit(data / name, "part");
    // Only the first of the four goes: the second has a live owner, the third has no number and
    // 12ab is not one.
    EXPECT_EQ(DataFile::RemoveStaleTemporaries(data), 1);
    EXPECT_FALSE(fs::exists(data / stale));
    EXPECT_TRUE(fs::exists(data / live));
    EXPECT_TRUE(fs::exists(data / "notes.part"));
    EXPECT_TRUE(fs::exists(data / "x.12ab.part"));
}

// Failed returns true when it logs. The same reason for the same file is silent the second time, a
// different reason is logged, and a success makes the file's failures new again, hence one "full"
// and two "too large".
TEST(FileFailureLog, SaysEachConditionOnceUntilAWriteSucceeds) {
    LogCapture log;
    const std::string file = "/nowhere/events.jsonl";
    EXPECT_TRUE(FileFailureLog::Failed(file, "No space left on device", "analytics: full"));
    EXPECT_FALSE(FileFailureLog::Failed(file, "No space left on device", "analytics: full"));
    EXPECT_TRUE(FileFailureLog::Failed(file, "File too large", "analytics: too large"));
    FileFailureLog::Succeeded(file);
    EXPECT_TRUE(FileFailureLog::Failed(file, "File too large", "analytics: too large"));
    EXPECT_EQ(log.Count(LogLevel::Error, "analytics: full"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "analytics: too large"), 2);
    // The record is not tied to any object here, so it is cleared for whatever test runs next.
    FileFailureLog::Succeeded(file);
}

} // namespace
} // namespace qs
