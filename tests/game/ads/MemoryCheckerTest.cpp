/*
 * Checks how MemoryChecker turns a device's heap and RAM figures into a state, and that figures it
 * cannot read leave ads allowed. A test installs a bridge with SetBridge, calls NotEnoughMemory to
 * take a measurement and reads the details from LastReading, which has to come second. The
 * installed bridge is static state shared by the tests and is passed by address, so it must be
 * replaced or cleared before the checker is used after that bridge has gone.
 */
#include "game/ads/MemoryChecker.h"

#include "engine/core/Log.h"
#include "sdk/bridge/FakeJavaBridge.h"
#include "sdk/bridge/LinuxJavaBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qs {
namespace {

constexpr int64_t kMiB = 1048576;

class MemoryCheckerTest : public ::testing::Test {
protected:
    void SetUp() override { MemoryChecker::SetBridge(&bridge); }
    // Detaches the bridge before the fixture, and the bridge inside it, is destroyed.
    void TearDown() override { MemoryChecker::SetBridge(nullptr); }
    FakeJavaBridge bridge;
};

// Available RAM is given in bytes, unlike the other figures, so that a row can miss a limit by a
// single byte.
struct MemoryCase {
    const char* name;
    int sdk;
    double maxHeapMiB, usedMiB, totalRamMiB;
    int64_t availBytes;
    MemoryState expected;
};

// The rows pin three separate reasons for Critical: under 400 MiB of available RAM, under 20 % of
// the heap free, or more heap head-room than available RAM. In the last case 1200 - 600 = 600 MiB
// of room exceeds 550 MiB of RAM, though both other limits are met. Levels 22 and 34 are measured,
// 21 and 35 are not.
TEST_F(MemoryCheckerTest, StateFromTheFigures) {
    const MemoryCase cases[] = {
        {"API 35 is never measured", 35, 512, 500, 4000, 10 * kMiB, MemoryState::OK},
        {"API 21 is never measured", 21, 512, 500, 4000, 10 * kMiB, MemoryState::OK},
        {"half the heap used, 450 MiB free RAM", 30, 512, 256, 4000, 450 * kMiB,
         MemoryState::ApproachingLimit},
        {"399 MiB free RAM", 30, 512, 256, 4000, 399 * kMiB, MemoryState::Critical},
        {"heap about 15 % free", 30, 512, 435, 4000, 2000 * kMiB, MemoryState::Critical},
        {"heap head-room larger than the free RAM", 30, 1200, 600, 4000, 550 * kMiB, MemoryState::Critical},
        {"one byte under 400 MiB", 30, 512, 256, 4000, 400 * kMiB - 1, MemoryState::Critical},
        {"exactly 400 MiB is not critical", 30, 512, 256, 4000, 400 * kMiB, MemoryState::ApproachingLimit},
        {"exactly 20 % heap free is not critical", 30, 500, 400, 4000, 2000 * kMiB,
         MemoryState::ApproachingLimit},
        {"25 % heap free", 22, 400, 300, 4000, 2000 * kMiB, MemoryState::ApproachingLimit},
        {"plenty of everything", 34, 512, 100, 8000, 3000 * kMiB, MemoryState::OK},
        {"exactly 500 MiB and 30 % heap free", 30, 500, 350, 4000, 500 * kMiB, MemoryState::OK},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJavaBridge fresh;
        fresh.sdkInt = c.sdk;
        fresh.SetHeapMiB(c.maxHeapMiB, c.usedMiB);
        fresh.SetRamMiB(c.totalRamMiB, 0);
        // Written after SetRamMiB, which sets the available figure as well and would overwrite it.
        fresh.memory.availMem = c.availBytes;
        MemoryChecker::SetBridge(&fresh);
        // Only Critical refuses ads; ApproachingLimit is recorded in the reading but still answers
        // false.
        EXPECT_EQ(MemoryChecker::NotEnoughMemory(), c.expected == MemoryState::Critical);
        EXPECT_EQ(MemoryChecker::LastReading().memoryState, c.expected);
    }
}

TEST_F(MemoryCheckerTest, FiguresOfOneMeasurement) {
    bridge.SetHeapMiB(512, 256);
    bridge.SetRamMiB(4000, 450);
    // Used heap is total minus free, 272 - 16 = 256 MiB. Of a 512 MiB maximum that leaves 256 /
    // 512 = 0.5.
    bridge.memory.freeMemory = 16 * kMiB;
    bridge.memory.totalMemory = 272 * kMiB;
    EXPECT_FALSE(MemoryChecker::NotEnoughMemory());
    auto r = MemoryChecker::LastReading();
    EXPECT_EQ(r.sdkVer, 30);
    EXPECT_EQ(r.usedMemory, 256 * kMiB);
    EXPECT_DOUBLE_EQ(r.availableHeapPercentage, 0.5);
    EXPECT_EQ(r.avlRamMb, 450);
    EXPECT_EQ(r.usedRamInBytes, 3550 * kMiB);
    // Despite its name the value is a fraction, not a percentage: 450 / 4000 = 0.1125.
    EXPECT_NEAR(r.availableRamInPercentage, 450.0 / 4000.0, 1e-12);
}

TEST_F(MemoryCheckerTest, EveryReadMeasuresAfreshOverHandlesMadeOnce) {
    bridge.SetHeapMiB(512, 100);
    bridge.SetRamMiB(4000, 2000);
    EXPECT_FALSE(MemoryChecker::NotEnoughMemory());
    // Taken after the first measurement, which also pays for opening the classes, so the
    // difference below is the cost of a repeated one.
    int afterSetUp = bridge.callCount();
    bridge.SetRamMiB(4000, 100);
    EXPECT_TRUE(MemoryChecker::NotEnoughMemory());
    // getMemoryInfo, three heap calls and two field reads: no class is opened again.
    EXPECT_EQ(bridge.callCount() - afterSetUp, 6);
    // Critical is not remembered: as soon as the RAM is back, the next request is allowed.
    bridge.SetRamMiB(4000, 2000);
    EXPECT_FALSE(MemoryChecker::NotEnoughMemory());
}

TEST_F(MemoryCheckerTest, UnmatchedLevelReadsTheVersionOnEveryRequest) {
    bridge.sdkInt = 21;
    bridge.SetRamMiB(4000, 10);
    // 10 MiB of available RAM would be critical if it were measured. Two calls for each request
    // are too few for that, and the doubled count shows that the version is asked for again every
    // time.
    MemoryChecker::NotEnoughMemory();
    int first = bridge.callCount();
    MemoryChecker::NotEnoughMemory();
    EXPECT_EQ(bridge.callCount(), 2 * first);
    EXPECT_EQ(first, 2);
}

TEST_F(MemoryCheckerTest, UnreadableFiguresLeaveAdsAllowedWithOneErrorLine) {
    // Classes, methods and fields a measurement goes through; each entry makes it break off at a
    // different step.
    const char* failing[] = {"android.os.Build$VERSION",
                             "SDK_INT",
                             "java.lang.Runtime",
                             "getRuntime",
                             DeviceJavaBridge::kPlayerClass.data(),
                             "currentActivity",
                             "getSystemService",
                             "android.app.ActivityManager$MemoryInfo",
                             "getMemoryInfo",
                             "maxMemory",
                             "totalMemory",
                             "freeMemory",
                             "totalMem",
                             "availMem"};
    for (const char* name : failing) {
        SCOPED_TRACE(name);
        FakeJavaBridge broken;
        // Read correctly, 500 of 512 MiB used and 10 MiB available would be Critical, so an answer
        // of false can only come from the failed read.
        broken.SetHeapMiB(512, 500);
        broken.SetRamMiB(4000, 10);
        broken.failing.insert(name);
        // The limit of one error line starts anew with each installed bridge, otherwise only the
        // first name would log one. Within a bridge five requests still log once.
        MemoryChecker::SetBridge(&broken);
        LogCapture log;
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(MemoryChecker::NotEnoughMemory());
        EXPECT_EQ(log.Count(LogLevel::Error, "memory: cannot read"), 1);
    }
    // One pass has a zero maximum heap, the other zero total RAM. Both are divisors of the
    // fractions, so the reading must be rejected before it is used, and the 10 MiB available must
    // not make it Critical.
    for (bool zeroHeap : {true, false}) {
        FakeJavaBridge zero;
        zero.SetHeapMiB(zeroHeap ? 0 : 512, 100);
        zero.SetRamMiB(zeroHeap ? 4000 : 0, 10);
        MemoryChecker::SetBridge(&zero);
        LogCapture log;
        EXPECT_FALSE(MemoryChecker::NotEnoughMemory());
        EXPECT_FALSE(MemoryChecker::NotEnoughMemory());
        EXPECT_EQ(log.Count(LogLevel::Error, "is 0"), 1);
    }
}

// A busy machine: memory is freed between any two readings, while the process stays the same size.
class BusyMachineBridge : public DeviceJavaBridge {
protected:
    int32_t SdkInt() override { return 30; }
    // Each read adds 1 MiB, so two reads never agree. The first returns 12001 MiB available and a
    // heap limit of 300 + 12001 MiB, leaving exactly 12001 MiB of room. Room taken from a second
    // read would be 12002 MiB, more than the RAM of the first, which counts as Critical.
    DeviceMemoryFacts ReadMemory() override {
        m_avail += kMiB;
        // As the desktop bridge has it: the heap may grow by what the machine has available.
        return {kResident + m_avail, kResident, 0, 16000 * kMiB, m_avail};
    }

private:
    static constexpr int64_t kResident = 300 * kMiB;
    int64_t m_avail = 12000 * kMiB;
};

TEST(DeviceJavaBridgeTest, OneMeasurementReadsTheDeviceAtOneMoment) {
    BusyMachineBridge bridge;
    MemoryChecker::SetBridge(&bridge);
    // Figures from two moments would have the heap's room (read second) outgrow the RAM available
    // (read first), and a machine with gigabytes free would refuse ads now and then.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(MemoryChecker::NotEnoughMemory()) << "measurement " << i;
    const auto r = MemoryChecker::LastReading();
    // The two sides are equal only if heap and RAM figures came from the same read.
    EXPECT_EQ(r.maxHeap - r.usedMemory, r.avlRam);
    MemoryChecker::SetBridge(nullptr);
}

TEST(LinuxJavaBridgeTest, AnswersFromProcFiles) {
    auto dir = std::filesystem::temp_directory_path() / "qs_linux_bridge";
    std::filesystem::create_directories(dir);
    // MemFree is tiny on purpose: the available figure has to come from MemAvailable. The stream
    // is a temporary, closed at the end of the statement, so the text is on disk before the bridge
    // reads it.
    std::ofstream(dir / "meminfo")
        << "MemTotal:        8000000 kB\nMemFree:  100 kB\nMemAvailable:    3000000 kB\n";
    std::ofstream(dir / "status") << "Name:\tquietstep\nVmRSS:\t  200000 kB\n";
    // This limit is in bytes, while the other two files count in kB, hence the factor 1024 in the
    // checks below on those only.
    std::ofstream(dir / "memory.max") << "1000000000\n";
    LinuxJavaBridge bridge;
    bridge.meminfoPath = dir / "meminfo";
    bridge.statusPath = dir / "status";
    bridge.cgroupLimitPath = dir / "memory.max";
    MemoryChecker::SetBridge(&bridge);
    EXPECT_FALSE(MemoryChecker::NotEnoughMemory());
    auto r = MemoryChecker::LastReading();
    EXPECT_EQ(r.sdkVer, LinuxJavaBridge::kSdkInt);
    EXPECT_EQ(r.maxRam, 8000000LL * 1024);
    EXPECT_EQ(r.avlRam, 3000000LL * 1024);
    EXPECT_EQ(r.usedMemory, 200000LL * 1024);
    EXPECT_EQ(r.maxHeap, 1000000000);
    // The machine running out: critical.
    std::ofstream(dir / "meminfo") << "MemTotal:        8000000 kB\nMemAvailable:    300000 kB\n";
    // 300000 kB is about 293 MiB, under the 400 MiB limit. The change is seen without installing
    // the bridge again, because the files are read for each measurement.
    EXPECT_TRUE(MemoryChecker::NotEnoughMemory());
    // Detaches the local bridge, after which the checker measures through its own default one.
    // That verdict depends on the machine running the test, so it is ignored and only the total
    // RAM is checked.
    MemoryChecker::SetBridge(nullptr);
    // This machine itself answers, and the game goes on whatever it says.
    MemoryChecker::NotEnoughMemory();
    EXPECT_GT(MemoryChecker::LastReading().maxRam, 0);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace qs
