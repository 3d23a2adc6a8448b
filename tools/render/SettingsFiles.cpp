#include "SettingsFiles.h"

#include "Quoted.h"

#include "core/StateElement.h"
#include "core/UntrustedXml.h"

namespace
{
/** Reads a whole file that must exist; the reason in one line if it cannot. */
juce::Result readFile (const juce::File& file, const juce::String& what, juce::MemoryBlock& bytes)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read the " + what + " " + quoted (file) + ": "
                                   + (file.isDirectory() ? "it is a folder" : "no such file"));

    if (! file.loadFileAsData (bytes))
        return juce::Result::fail ("cannot read the " + what + " " + quoted (file));

    return juce::Result::ok();
}

/** Writes the bytes beside the target and moves them over it when complete.
    Whether the target's place can be written at all was checked before the
    command wrote anything (OutputPlaces.h). */
juce::Result replaceFileWith (const juce::File& target, const void* data, size_t size)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (stream.failedToOpen())
            return juce::Result::fail ("cannot write in the folder of " + quoted (target) + ": "
                                       + stream.getStatus().getErrorMessage());

        const auto written = stream.write (data, size);
        stream.flush();

        if (! written || stream.getStatus().failed())
            return juce::Result::fail ("writing " + quoted (target) + " failed (is the disk full?)");
    }

    if (temporary.getFile().getSize() != (juce::int64) size || ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("writing " + quoted (target) + " failed (is the disk full?)");

    return juce::Result::ok();
}
} // namespace

namespace SettingsFiles
{
juce::Result readState (const juce::File& file, std::vector<char>& block)
{
    juce::MemoryBlock bytes;

    if (auto read = readFile (file, "state", bytes); read.failed())
        return read;

    const auto element = kestrune::xml::parseUntrustedBinary (bytes.getData(), (int) bytes.getSize());

    if (element == nullptr || ! kestrune::stateElement::isOwnElement (*element))
        return juce::Result::fail (quoted (file) + " is not a saved " + kestrune::stateElement::tag + " state");

    const auto* begin = static_cast<const char*> (bytes.getData());
    block.assign (begin, begin + bytes.getSize());
    return juce::Result::ok();
}

juce::Result writeState (KestruneNebulastride& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return replaceFileWith (file, block.getData(), block.getSize());
}

juce::Result checkPreset (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (auto read = readFile (file, "preset", bytes); read.failed())
        return read;

    const auto element = kestrune::xml::parseUntrustedUtf8 (bytes.getData(), bytes.getSize());

    if (element == nullptr || ! kestrune::stateElement::isOwnElement (*element))
        return juce::Result::fail (quoted (file) + " is not a " + kestrune::stateElement::tag + " preset");

    return juce::Result::ok();
}

juce::Result writePreset (KestruneNebulastride& processor, const juce::File& file)
{
    if (! processor.savePresetFile (file))
        return juce::Result::fail ("writing the preset " + quoted (file) + " failed (is the disk full?)");

    return juce::Result::ok();
}
} // namespace SettingsFiles
