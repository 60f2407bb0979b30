/*
 * Checks AnalyticsLog, which appends analytics lines as JSON to a file in a given directory.
 * Deliver takes numbered lines from an outbox and relies on the last number found in the file, so
 * that a line is not written twice after a restart; Write adds a line without a number. The tests
 * read the file while the log is still open, so a line must have reached it by the time the call
 * returns.
 */
#include "sdk/analytics/AnalyticsLog.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;

class AnalyticsLogTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running at the same time out of each other's
        // directory.
        m_dir = fs::temp_directory_path() / ("qs-analytics-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path File() const { return m_dir / AnalyticsLog::kFileName; }
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Read());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    Engine m_engine;
    fs::path m_dir;
};

TEST_F(AnalyticsLogTest, ALineTheFileAlreadyHoldsIsNotToldAgainAndACutLineIsClosed) {
    // A run killed after telling line 3, and one killed while writing what came after.
    {
        // The inner block closes this stream, so all the text is in the file before the log opens
        // it.
        std::ofstream out(File(), std::ios::binary);
        out << R"({"kind":"design","seq":2})" << '\n'
            << R"({"kind":"resource","seq":3})" << '\n'
            << R"({"kind":"desi)";
    }
    AnalyticsLog log(m_dir);
    EXPECT_EQ(log.lastSequence(), 3);
    std::string before = Read();
    // Number 3 is already in the file, so nothing is written, yet the answer is true and the
    // outbox can move on.
    EXPECT_TRUE(log.Deliver(3, R"({"kind":"resource"})"));
    EXPECT_EQ(Read(), before);
    EXPECT_TRUE(log.Deliver(4, R"({"kind":"design","eventId":"ShopButton"})"));
    EXPECT_TRUE(log.Deliver(5, R"({"kind":"resource","amount":500})"));
    std::vector<std::string> lines = Lines();
    // Two old lines, the cut one and two new ones make five: number 4 starts on its own line
    // instead of running on from the fragment.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], R"({"kind":"desi)");
    // Compared as parsed JSON, so the order of keys in the text does not matter.
    EXPECT_EQ(nlohmann::json::parse(lines[3]),
              nlohmann::json::parse(R"({"kind":"design","eventId":"ShopButton","seq":4})"));
    EXPECT_EQ(nlohmann::json::parse(lines[4])["seq"], 5);
    // A later start reads where this one stopped.
    EXPECT_EQ(AnalyticsLog(m_dir).lastSequence(), 5);
}

TEST_F(AnalyticsLogTest, WithoutAnOutboxALineIsToldAtOnceWithoutASequenceNumber) {
    AnalyticsLog log(m_dir);
    log.Write({{"service", "GameAnalytics"}, {"kind", "design"}, {"eventId", "Play"}});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_FALSE(nlohmann::json::parse(Lines()[0]).contains("seq"));
    EXPECT_EQ(log.lastSequence(), 0);
    // A line that is not JSON is dropped with one error line, and the outbox lets it go.
    LogCapture capture;
    // True means the line is done with, not that it was written.
    EXPECT_TRUE(log.Deliver(1, "not json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "analytics: outbox line 1 is not a JSON object; dropped"));
    EXPECT_EQ(Lines().size(), 1u);
}

} // namespace
} // namespace qs
