/*
 * Checks rendered sound by measuring it: pitch from zero crossings, loudness from RMS and peak,
 * and filters from the RMS that remains. Envelope levels, mixed buffers and converted samples are
 * instead compared with values worked out by hand. Steady supplies the tones for the measurements,
 * with an envelope that does not disturb them. The last two tests turn float samples into an
 * AudioClip and check its PCM data and its refusals.
 */
#include "engine/audio/AudioSynth.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qs {
namespace {

using namespace AudioSynth;

// Upward zero crossings per second over [from, to) seconds.
float MeasuredHz(const std::vector<float>& samples, float from, float to) {
    // The range is not checked, so it must lie inside the samples. The loop starts one past the
    // beginning because each sample is compared with the one before it.
    int begin = Samples(from);
    int end = Samples(to);
    int crossings = 0;
    for (int i = begin + 1; i < end; ++i) {
        // Counting only the step from below zero to zero or above gives one hit per cycle. Over
        // half a second each hit is worth 2 Hz, so a tolerance of 4 Hz allows for two missed
        // crossings.
        if (samples[i - 1] < 0.f && samples[i] >= 0.f) {
            ++crossings;
        }
    }
    return crossings / (to - from);
}

// Attack, decay and release are 0 and sustain is 1, so the tone holds full level from start to end
// and has no tail beyond its 0.5 s.
Tone Steady(Waveform waveform, float hz) {
    return Tone{.waveform = waveform,
                .frequency = hz,
                .duration = 0.5f,
                .volume = 0.5f,
                .envelope = {0.f, 0.f, 1.f, 0.f}};
}

TEST(AudioSynthTest, WaveformsHaveTheirPitchLengthAndLoudness) {
    struct Case {
        Waveform waveform;
        float expectedRms; // for volume 0.5
    };
    // At amplitude 0.5 a sine has an RMS of 0.5/√2, about 0.354, and a square wave has the full
    // 0.5. Saw, triangle and evenly spread noise have 0.5/√3, about 0.289.
    const Case cases[] = {
        {Waveform::Sine, 0.5f / std::sqrt(2.f)},  {Waveform::Square, 0.5f},
        {Waveform::Saw, 0.5f / std::sqrt(3.f)},   {Waveform::Triangle, 0.5f / std::sqrt(3.f)},
        {Waveform::Noise, 0.5f / std::sqrt(3.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.waveform));
        std::vector<float> samples = Render(Steady(c.waveform, 220.f));
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(Samples(0.5f)));
        EXPECT_NEAR(Rms(samples), c.expectedRms, 0.03f);
        EXPECT_LE(Peak(samples), 0.5f * 1.1f);
        // Noise has no pitch to measure.
        if (c.waveform != Waveform::Noise) {
            EXPECT_NEAR(MeasuredHz(samples, 0.f, 0.5f), 220.f, 4.f);
        }
    }
}

TEST(AudioSynthTest, PitchSweepsFromStartToEndFrequency) {
    Tone tone = Steady(Waveform::Sine, 800.f);
    tone.endFrequency = 200.f;
    tone.sweepTime = 0.25f;
    std::vector<float> samples = Render(tone);
    // In a window of 0.02 s one crossing is worth 50 Hz, so only a loose lower bound is possible.
    // The next window opens at 0.3 s, after the sweep has ended, and one crossing there is worth 5
    // Hz.
    EXPECT_GT(MeasuredHz(samples, 0.f, 0.02f), 650.f);
    EXPECT_NEAR(MeasuredHz(samples, 0.3f, 0.5f), 200.f, 10.f);
}

TEST(AudioSynthTest, EnvelopeFollowsAttackDecaySustainRelease) {
    const Envelope envelope{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t;
        float held;
        float level;
    };
    // At t 0.2 the decay from 1 to 0.5 is half done, giving 0.75. At t 1.2 half of the 0.4 s
    // release from 0.5 has passed, giving 0.25. A note let go at 0.05, during the attack, releases
    // from the 0.5 it had reached: 0.1 s later a quarter is gone, leaving 0.375.
    const Case cases[] = {
        {-0.1f, 1.f, 0.f},    {0.f, 1.f, 0.f},        {0.05f, 1.f, 0.5f}, {0.1f, 1.f, 1.f},
        {0.2f, 1.f, 0.75f},   {0.6f, 1.f, 0.5f},      {1.2f, 1.f, 0.25f}, {1.4f, 1.f, 0.f},
        {0.05f, 0.05f, 0.5f}, {0.15f, 0.05f, 0.375f}, {2.f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " held=" << c.held);
        EXPECT_NEAR(EnvelopeAt(envelope, c.t, c.held), c.level, 1e-4f);
    }
    // The release is added to the held time: 0.3 + 0.4 = 0.7 s.
    Tone tone{.duration = 0.3f, .envelope = envelope};
    EXPECT_EQ(Render(tone).size(), static_cast<std::size_t>(Samples(0.7f)));
}

TEST(AudioSynthTest, FiltersPassTheirBandAndCutTheOther) {
    struct Case {
        bool lowPass;
        float passHz;
        float cutHz;
    };
    const Case cases[] = {{true, 100.f, 8000.f}, {false, 8000.f, 100.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowPass ? "low pass" : "high pass");
        // Both filters work on the samples in place. The first 0.1 s is left out of the RMS so
        // that the filter's settling does not count.
        auto filtered = [&](float hz) {
            std::vector<float> samples = Render(Steady(Waveform::Sine, hz));
            c.lowPass ? LowPass(samples, 1000.f) : HighPass(samples, 1000.f);
            return Rms(std::span(samples).subspan(Samples(0.1f)));
        };
        float unfiltered = 0.5f / std::sqrt(2.f);
        EXPECT_GT(filtered(c.passHz), unfiltered * 0.85f);
        EXPECT_LT(filtered(c.cutHz), unfiltered * 0.2f);
    }
}

TEST(AudioSynthTest, MixHandlesTheEndOfTheBufferAsAsked) {
    struct Case {
        Overflow overflow;
        std::vector<float> expected;
    };
    const std::vector<float> sound(4, 1.f);
    const float start = Seconds(2);
    // The sound starts at sample 2 of a buffer of 4, so its last two samples fall past the end.
    // Grow lengthens the buffer to 6, Wrap adds them at samples 0 and 1, and Cut drops them.
    const Case cases[] = {
        {Overflow::Grow, {0.f, 0.f, 1.f, 1.f, 1.f, 1.f}},
        {Overflow::Wrap, {1.f, 1.f, 1.f, 1.f}},
        {Overflow::Cut, {0.f, 0.f, 1.f, 1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.overflow));
        std::vector<float> buffer(4, 0.f);
        Mix(buffer, sound, start, 1.f, c.overflow);
        EXPECT_EQ(buffer, c.expected);
    }
    std::vector<float> buffer(2, 0.5f);
    // Mix adds to what is there, scaled by the gain: 0.5 + 0.25 and 0.5 - 0.25.
    Mix(buffer, std::vector<float>{1.f, -1.f}, 0.f, 0.25f);
    EXPECT_EQ(buffer, (std::vector<float>{0.75f, 0.25f}));
}

TEST(AudioSynthTest, LevelHelpersKeepSamplesInRange) {
    std::vector<float> samples{0.25f, -0.5f, 0.1f};
    // The peak is the largest absolute value, 0.5 from the negative sample, so all samples are
    // doubled.
    Normalize(samples, 1.f);
    EXPECT_FLOAT_EQ(Peak(samples), 1.f);
    EXPECT_FLOAT_EQ(samples[0], 0.5f);

    std::vector<float> silent(8, 0.f);
    // Silence has no peak to divide by and must stay 0.
    Normalize(silent, 1.f);
    EXPECT_EQ(Peak(silent), 0.f);

    std::vector<float> hot{3.f, -5.f, 0.2f};
    // Even -5 ends up below full scale, while the quiet 0.2 is made louder.
    SoftClip(hot, 2.f);
    EXPECT_LT(Peak(hot), 1.f);
    EXPECT_GT(hot[2], 0.2f);
}

TEST(AudioClipTest, ConvertsFloatSamplesToClampedPcm) {
    const std::vector<float> samples{0.f, 1.f, -1.f, 2.f, -3.f, 0.5f, NAN};
    AudioClipPtr clip = AudioClip::FromSamples("Test", samples);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Test");
    // Values are held to -1 and 1 and scaled by 32767, so -1 gives -32767, not -32768. 0.5 gives
    // 16383.5, which is rounded up to 16384, and NAN becomes 0.
    EXPECT_EQ(clip->pcm(), (std::vector<std::int16_t>{0, 32767, -32767, 32767, -32767, 16384, 0}));
    EXPECT_FLOAT_EQ(clip->length(), 7.f / AudioClip::kSampleRate);
    EXPECT_NEAR(clip->Peak(), 1.f, 1e-4f);

    AudioClipPtr second = AudioClip::FromSamples("Second", std::vector<float>(44100, 0.5f));
    EXPECT_FLOAT_EQ(second->length(), 1.f);
    EXPECT_NEAR(second->Rms(), 0.5f, 1e-3f);
}

TEST(AudioClipTest, RejectsEmptyNameOrSamplesWithAnErrorLine) {
    LogCapture log;
    EXPECT_EQ(AudioClip::FromSamples("", std::vector<float>{0.1f}), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio: a clip needs a name"));
    EXPECT_EQ(AudioClip::FromSamples("Empty", std::vector<float>{}), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio: clip 'Empty' has no samples"));
}

} // namespace
} // namespace qs
