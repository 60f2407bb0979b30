/*
 * Checks which directory DataDirectory picks from an override, XDG_DATA_HOME and HOME, and that
 * Prepare creates it or logs the failure. Environment variables belong to the whole process, so a
 * guard puts each changed one back when its test ends.
 */
#include "engine/storage/DataDirectory.h"

#include "engine/core/Log.h"
#include "tests/engine/storage/StoreTestDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace qs {
namespace {

// Restores an environment variable when the test ends.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            // Copied, because a later setenv may invalidate the pointer getenv returned.
            m_saved = value;
        }
    }
    ~EnvironmentGuard() {
        if (m_saved) {
            setenv(m_name, m_saved->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    // A copy would restore the variable a second time, when the copy itself is destroyed.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    void Set(const char* value) {
        if (value) {
            setenv(m_name, value, 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* m_name;
    // Stays empty if the variable was unset, which differs from a saved empty string: the first is
    // unset again, the second is set to "".
    std::optional<std::string> m_saved;
};

struct ResolveCase {
    const char* name;
    // Null leaves the variable unset, while "" sets it to nothing; both must fall through to HOME.
    const char* xdgDataHome;
    const char* home;
    const char* overrideDir;
    const char* expected;
};

TEST(DataDirectoryTest, ResolvesInOrderOfPreference) {
    const ResolveCase cases[] = {
        {"override wins", "/xdg", "/home/u", "/custom/dir", "/custom/dir"},
        {"xdg data home", "/xdg", "/home/u", "", "/xdg/quietstep"},
        {"home when xdg unset", nullptr, "/home/u", "", "/home/u/.local/share/quietstep"},
        {"home when xdg empty", "", "/home/u", "", "/home/u/.local/share/quietstep"},
        {"home when xdg relative", "rel/xdg", "/home/u", "", "/home/u/.local/share/quietstep"},
        {"neither", nullptr, nullptr, "", "quietstep-data"},
    };
    // Made once before the loop, so they save the values from before the test and not those of an
    // earlier case.
    EnvironmentGuard xdg("XDG_DATA_HOME");
    EnvironmentGuard home("HOME");
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        xdg.Set(c.xdgDataHome);
        home.Set(c.home);
        EXPECT_EQ(DataDirectory::Resolve(c.overrideDir), std::filesystem::path(c.expected));
    }
}

TEST(DataDirectoryTest, PrepareCreatesTheDirectory) {
    StoreTestDirectory dir;
    EnvironmentGuard xdg("XDG_DATA_HOME");
    xdg.Set(dir.path().c_str());
    std::optional<std::filesystem::path> prepared = DataDirectory::Prepare();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(*prepared, dir.path() / "quietstep");
    EXPECT_TRUE(std::filesystem::is_directory(*prepared));
}

TEST(DataDirectoryTest, PrepareReportsADirectoryThatCannotBeMade) {
    Log::SetConsoleEnabled(false);
    StoreTestDirectory dir;
    // A regular file in the middle of the path makes creation fail even for the super-user, whom
    // permissions would not stop.
    std::ofstream(dir.path() / "file") << "in the way";
    std::filesystem::path wanted = dir.path() / "file" / "data";
    LogCapture log;
    EXPECT_FALSE(DataDirectory::Prepare(wanted));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "store: cannot create data directory " + wanted.string()));
}

} // namespace
} // namespace qs
