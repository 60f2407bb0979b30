/*
 * Gives a test its own folder under the system's temp path, emptied on construction and deleted on
 * destruction; it must be built while a test is running, because the name comes from the current
 * test.
 */
#pragma once
// A scratch directory per test, removed when the test ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace qs {

class StoreTestDirectory {
public:
    StoreTestDirectory() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their names, which would otherwise nest directories.
        for (char& c : name) {
            if (c == '/') {
                c = '-';
            }
        }
        m_path =
            std::filesystem::temp_directory_path() / ("qs-store-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~StoreTestDirectory() {
        // The error-code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    // A copy would delete the directory while the other object still uses it.
    StoreTestDirectory(const StoreTestDirectory&) = delete;
    StoreTestDirectory& operator=(const StoreTestDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace qs
