// kestrune-render --demo: a dry phrase and one render per mode that exists.

#include "RenderToolSupport.h"

#include "engine/modes/ModeTable.h"

namespace
{
juce::String demoFileName (int modeIndex)
{
    return juce::String (kestrune::modeTable[modeIndex].name).toLowerCase().replace (" ", "-") + ".wav";
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

TEST_F (RenderToolTest, DemoWritesTheDryPhraseAndEveryExistingMode)
{
    const auto demoFolder = folder.getChildFile ("not/yet/there");
    const auto run = runRenderer ({ "--demo", demoFolder.getFullPathName().toStdString() });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;

    const auto dry = readWav (demoFolder.getChildFile ("dry.wav"));
    ASSERT_TRUE (dry.readable);
    EXPECT_EQ (dry.sampleRate, 48000.0);
    EXPECT_EQ (dry.numChannels, 2);
    EXPECT_GE (dry.audio.getNumSamples(), 48000); // a few seconds, not a click

    // A musical level: clearly audible, never clipping.
    const auto dryPeak = dry.audio.getMagnitude (0, dry.audio.getNumSamples());
    EXPECT_GT (dryPeak, 0.1f);
    EXPECT_LT (dryPeak, 1.0f);

    juce::StringArray expectedFiles { "dry.wav" };

    for (int mode = 0; mode < kestrune::numModes; ++mode)
    {
        expectedFiles.add (demoFileName (mode));
        const auto wet = readWav (demoFolder.getChildFile (demoFileName (mode)));
        ASSERT_TRUE (wet.readable) << demoFileName (mode);
        EXPECT_EQ (wet.sampleRate, 48000.0);
        EXPECT_EQ (wet.numChannels, 2);
        EXPECT_TRUE (wet.isFloat);
        ASSERT_GT (wet.audio.getNumSamples(), dry.audio.getNumSamples()) << "no tail in " << demoFileName (mode);

        // The mode is heard: the render differs from the phrase, and its
        // echoes ring on after the phrase has ended.
        juce::AudioBuffer<float> difference (2, dry.audio.getNumSamples());

        for (int channel = 0; channel < 2; ++channel)
        {
            difference.copyFrom (channel, 0, wet.audio, channel, 0, difference.getNumSamples());
            difference.addFrom (channel, 0, dry.audio, channel, 0, difference.getNumSamples(), -1.0f);
        }

        EXPECT_GT (difference.getMagnitude (0, difference.getNumSamples()), 0.01f) << demoFileName (mode);
        EXPECT_GT (wet.audio.getRMSLevel (0, dry.audio.getNumSamples(), 24000), 1e-4f) << demoFileName (mode);

        // The file ends once the mode has rung out, not while it still
        // sounds: its last 50 ms lie below -60 dBFS.
        const auto last50ms = 2400;
        const auto endPeak = wet.audio.getMagnitude (wet.audio.getNumSamples() - last50ms, last50ms);
        EXPECT_LT (juce::Decibels::gainToDecibels (endPeak), -60.0f) << demoFileName (mode) << " ends at "
                                                                     << juce::Decibels::gainToDecibels (endPeak) << " dBFS";
    }

    juce::StringArray writtenFiles;

    for (const auto& entry : juce::RangedDirectoryIterator (demoFolder, false, "*", juce::File::findFilesAndDirectories))
        writtenFiles.add (entry.getFile().getFileName());

    expectedFiles.sort (false);
    writtenFiles.sort (false);
    EXPECT_EQ (writtenFiles.joinIntoString (" "), expectedFiles.joinIntoString (" "));
}

TEST_F (RenderToolTest, DemoIsTheSameOnEveryRun)
{
    const auto first = folder.getChildFile ("first");
    const auto second = folder.getChildFile ("second");
    ASSERT_EQ (runRenderer ({ "--demo", first.getFullPathName().toStdString() }).exitCode, 0);
    ASSERT_EQ (runRenderer ({ "--demo", second.getFullPathName().toStdString() }).exitCode, 0);

    for (const auto& entry : juce::RangedDirectoryIterator (first, false, "*.wav"))
        EXPECT_TRUE (bytesOf (entry.getFile()) == bytesOf (second.getChildFile (entry.getFile().getFileName())))
            << entry.getFile().getFileName();
}
