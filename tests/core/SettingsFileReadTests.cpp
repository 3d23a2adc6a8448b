// A preset or a state is read only from a regular file of sane size, never
// waiting for another program and never reading past the limit.

#include "core/SettingsFileRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestrune::settingsfile;

namespace
{
class SettingsFileRead : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File fileOfSize (const juce::String& name, juce::int64 size)
    {
        // replaceWithData would delete the file for no bytes.
        const auto file = folder.getChildFile (name);
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (stream.openedOk() && stream.setPosition (0) && stream.truncate().wasOk());
        EXPECT_TRUE (stream.writeRepeatedByte ('x', (size_t) size));
        return file;
    }

    // A name of its own: ctest runs the tests in parallel processes, to each
    // of which the same first unused name would look free.
    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("settings-file-read-" + juce::Uuid().toString()) };
};

/** Reads and expects a refusal whose reason holds `reason`, with nothing read. */
void expectRefused (const NativePath& path, juce::int64 maxBytes, const juce::String& reason)
{
    juce::MemoryBlock contents ("left over", 9);
    const auto result = readRegularFile (path, maxBytes, contents);
    EXPECT_TRUE (result.failed()) << path;
    EXPECT_TRUE (result.getErrorMessage().contains (reason)) << path << ": " << result.getErrorMessage();
    EXPECT_EQ (contents.getSize(), 0u) << path;
}
} // namespace

TEST_F (SettingsFileRead, ARegularFileUpToTheLimitIsReadWhole)
{
    for (const auto size : { (juce::int64) 0, (juce::int64) 1, (juce::int64) 20000, maxSize })
    {
        juce::MemoryBlock contents;
        const auto file = fileOfSize ("preset.kpreset", size);
        ASSERT_TRUE (readRegularFile (file, contents).wasOk()) << size;
        EXPECT_EQ ((juce::int64) contents.getSize(), size);
    }
}

TEST_F (SettingsFileRead, WhatIsNoRegularFileOfSaneSizeIsRefusedAtOnce)
{
    // A named pipe with no writer would block an open or a read for ever.
    const auto fifo = folder.getChildFile ("pipe.kpreset").getFullPathName().toStdString();
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    expectRefused (fifo, maxSize, "it is a named pipe, not a file");
    expectRefused ("/dev/zero", maxSize, "it is a character device, not a file");
    expectRefused (folder.getFullPathName().toStdString(), maxSize, "it is a folder");
    expectRefused (folder.getChildFile ("missing.kpreset").getFullPathName().toStdString(), maxSize, "no such file");
    expectRefused (nativePathOf (fileOfSize ("big.kpreset", maxSize + 1)), maxSize, "it is larger than 1 MiB (1048577 bytes)");
    expectRefused (nativePathOf (fileOfSize ("small.kpreset", 300)), 299, "it is larger than 299 bytes (300 bytes)");

    // A symbolic link is read as what it leads to.
    const auto link = folder.getChildFile ("link.kpreset").getFullPathName().toStdString();
    ASSERT_EQ (::symlink ("/dev/zero", link.c_str()), 0);
    expectRefused (link, maxSize, "it is a character device, not a file");
}

TEST_F (SettingsFileRead, AFileThatCannotBeOpenedSaysWhy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";

    const auto file = fileOfSize ("locked.kpreset", 10);
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);
    expectRefused (nativePathOf (file), maxSize, "Permission denied");
}

TEST (SettingsFileSize, ReadsAsAPersonWritesIt)
{
    EXPECT_EQ (describeSize (1 << 20), "1 MiB");
    EXPECT_EQ (describeSize (512 << 10), "512 KiB");
    EXPECT_EQ (describeSize (1000), "1000 bytes");
}
