/*
 * Measures the bank's clips from their samples: length, loudness, peak, and for the two music
 * tracks also the loudness of each bar and the jump where the loop starts over. One bank is built
 * for the whole suite and shared through a static pointer, so the tests only look clips up in it.
 * Limits are loose ranges rather than exact waveforms, which leaves room to retune a sound without
 * touching the tests.
 */
#include "content/sounds/NightPatrol.h"
#include "content/sounds/SoundBank.h"
#include "content/sounds/StealthGroove.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qs {
namespace {

class SoundBankTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the clips are not made again for each one.
    static void SetUpTestSuite() { s_bank = new SoundBank(); }
    static void TearDownTestSuite() { delete s_bank; }
    static SoundBank* s_bank;
};

SoundBank* SoundBankTest::s_bank = nullptr;

TEST_F(SoundBankTest, EveryClipHasItsLengthAndIsAudibleWithoutClipping) {
    struct Case {
        std::string_view name;
        float minSeconds;
        float maxSeconds;
        float minRms;
    };
    const Case cases[] = {
        {SoundBank::kKill, 0.2f, 0.6f, 0.05f},    {SoundBank::kGunShot, 0.15f, 0.6f, 0.05f},
        {SoundBank::kDiamond, 0.3f, 0.8f, 0.05f}, {SoundBank::kClick, 0.01f, 0.08f, 0.05f},
        {SoundBank::kVictory, 1.5f, 2.5f, 0.05f}, {SoundBank::kFailed, 1.5f, 2.5f, 0.05f},
        {SoundBank::kMusic, 16.f, 30.f, 0.05f},    {SoundBank::kLevelMusic, 16.f, 30.f, 0.05f},
    };
    // A clip added to the bank fails here until it gets a row above.
    EXPECT_EQ(s_bank->clips().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        AudioClipPtr clip = s_bank->Get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        EXPECT_GT(clip->Rms(), c.minRms);
        // Full scale is 1, so a clip that reaches it would be cut off; this keeps a little
        // headroom.
        EXPECT_LT(clip->Peak(), 0.99f);
    }
    // Only reported with the test's results; no time limit is enforced.
    RecordProperty("synthesis_ms", std::to_string(s_bank->synthesisMilliseconds()));
}

TEST_F(SoundBankTest, MusicIsWholeBarsAndLoudThroughout) {
    AudioClipPtr music = s_bank->Get(SoundBank::kMusic);
    ASSERT_NE(music, nullptr);
    EXPECT_NEAR(music->length(), StealthGroove::kLengthSeconds, 1e-3f);
    // Every bar carries the groove, so no stretch of the loop drops out.
    const auto& pcm = music->pcm();
    // Whole-number division: a remainder of fewer than kBars samples at the end is not measured.
    const int barSamples = static_cast<int>(pcm.size()) / StealthGroove::kBars;
    for (int bar = 0; bar < StealthGroove::kBars; ++bar) {
        SCOPED_TRACE(bar);
        double sum = 0.0;
        for (int i = bar * barSamples; i < (bar + 1) * barSamples; ++i) {
            // Dividing by 32768 brings the samples to the range -1 to 1, so the limit of 0.05
            // below is a level of about 1638 in raw samples.
            sum += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
        }
        EXPECT_GT(std::sqrt(sum / barSamples), 0.05);
    }
}

TEST_F(SoundBankTest, MusicLoopsWithoutAClick) {
    // The reference is used after the returned pointer is gone, so it relies on the bank still
    // holding the clip.
    const auto& pcm = s_bank->Get(SoundBank::kMusic)->pcm();
    int largestStep = 0;
    for (std::size_t i = 1; i < pcm.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 1]));
    }
    // When the loop restarts, the first sample follows the last, so this is the step heard at the
    // seam.
    int seam = std::abs(pcm.front() - pcm.back());
    // The seam is judged against the track's own steepest step: if that is 4000, the seam must
    // stay below 1000.
    EXPECT_LT(seam, largestStep / 4);
}

TEST_F(SoundBankTest, TheLevelsHaveMusicOfTheirOwnThatLoopsAndCarriesEveryBar) {
    AudioClipPtr level = s_bank->Get(SoundBank::kLevelMusic);
    AudioClipPtr menu = s_bank->Get(SoundBank::kMusic);
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->length(), NightPatrol::kLengthSeconds, 1e-3f);
    // Another tempo, so another length: not the menu's track again.
    EXPECT_GT(std::abs(level->length() - menu->length()), 1.f);
    const auto& pcm = level->pcm();
    // The same bar and seam measures as for the menu music, with this track's own bar count.
    const int barSamples = static_cast<int>(pcm.size()) / NightPatrol::kBars;
    for (int bar = 0; bar < NightPatrol::kBars; ++bar) {
        SCOPED_TRACE(bar);
        double sum = 0.0;
        for (int i = bar * barSamples; i < (bar + 1) * barSamples; ++i)
            sum += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
        EXPECT_GT(std::sqrt(sum / barSamples), 0.05);
    }
    int largestStep = 0;
    for (std::size_t i = 1; i < pcm.size(); ++i)
        largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 1]));
    EXPECT_LT(std::abs(pcm.front() - pcm.back()), largestStep / 4);
}

TEST_F(SoundBankTest, UnknownNameLogsAnError) {
    // An unknown name gives null and a logged error, so callers have to check what they get.
    LogCapture log;
    EXPECT_EQ(s_bank->Get("Whistle"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sounds: no clip named 'Whistle'"));
}

} // namespace
} // namespace qs
