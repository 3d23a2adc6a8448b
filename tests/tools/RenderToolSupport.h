#pragma once

#include "core/KestruneNebulastride.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/types.h>
#include <string>
#include <vector>

/** What one run of the kestrune-render binary did. */
struct RenderRun
{
    int exitCode = -1;
    std::string standardOutput, standardError;
};

/** Runs a program (a full path) with these arguments, stdout and stderr
    captured separately, and waits for it to finish.  `environment` adds
    NAME=VALUE entries to (or replaces them in) the test's own. */
RenderRun runProgram (const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {});

/** Runs the built kestrune-render so. */
RenderRun runRenderer (const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

/** Starts the built kestrune-render with these arguments, its stdout and
    stderr going nowhere, and returns at once: its process id, or -1. */
pid_t startRenderer (const std::vector<std::string>& arguments);

/** Starts a program (a full path) with stdout and stderr going to these
    files, and returns at once: its process id, or -1.  `environment` as for
    runProgram. */
pid_t startProgram (const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, const std::string& outFile, const std::string& errFile);

/** Writes a WAV file byte by byte (canonical 44-byte header), so that inputs
    of any layout, including ones the renderer must refuse, can be made. */
void writeRawWav (const juce::File& file, int formatTag, int numChannels, int sampleRate, int bitsPerSample,
                  const std::vector<uint8_t>& sampleBytes);

/** The same with a WAVE_FORMAT_EXTENSIBLE format chunk (40 bytes, front
    left and right or front centre), whose sub-format says float or integer. */
void writeExtensibleWav (const juce::File& file, bool isFloat, int numChannels, int sampleRate, int bitsPerSample,
                         const std::vector<uint8_t>& sampleBytes);

/** Interleaved 16-bit integer samples. */
void writeWav16 (const juce::File& file, int numChannels, int sampleRate, const std::vector<int16_t>& interleaved);

/** 32-bit float samples, one channel per buffer channel. */
void writeWavFloat (const juce::File& file, int sampleRate, const juce::AudioBuffer<float>& audio);

/** A WAV file as the framework reads it, with its format. */
struct WavContents
{
    bool readable = false;
    int numChannels = 0, bitsPerSample = 0;
    bool isFloat = false;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> audio;
};

WavContents readWav (const juce::File& file);

/** A dry render (Mix 0, no tail) of an input's bytes written as in.wav in
    the folder, into an out.wav that already holds an earlier output: what
    the run did, and whether in.wav and the earlier out.wav were left byte
    for byte as they were. */
struct DryRender
{
    RenderRun run;
    bool inputUnchanged = false, earlierOutputKept = false;
    juce::File input, output;
};

DryRender renderDryOverEarlierOutput (const juce::File& folder, const juce::MemoryBlock& inputBytes);

/** The render was refused: exit status 1, one line on stderr that names the
    input and says `why`, the input and the earlier output untouched. */
void expectRefusal (const DryRender& render, const std::string& why);

/** The processor's index for a parameter name, -1 if there is none. */
int parameterIndex (KestruneNebulastride& processor, const juce::String& name);

/** Whether the tests run as root, whom permission bits do not stop (as in CI). */
bool runningAsRoot();

/** Sets or clears Linux's immutable attribute (chattr +i), which stops root
    too; false where that is not possible (a user without the capability, or
    a file system without the attribute). */
bool setImmutable (const juce::File& fileOrFolder, bool immutable);

/** Makes a folder one that no file can be created in by whoever runs the
    tests: its write permission bits off, and for root, whom those do not
    stop, the immutable attribute on.  False if root cannot set it here. */
bool makeFolderUnwritable (const juce::File& folder);

/** A fresh empty folder per test, deleted afterwards; the framework is
    initialised for the processors that tests build in-process. */
class RenderToolTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Full path of a file in the test's folder, as a command-line argument. */
    std::string pathOf (const juce::String& fileName) const;

    juce::File folder;

private:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
