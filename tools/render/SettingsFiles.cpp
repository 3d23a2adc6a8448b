#include "SettingsFiles.h"

#include "PendingOutput.h"
#include "Quoted.h"

#include "core/StateElement.h"
#include "core/UntrustedXml.h"

namespace
{
/** Reads a whole regular file of sane size; the reason in one line if it cannot. */
juce::Result readFile (const NativePaths::Path& path, const juce::String& what, juce::MemoryBlock& bytes,
                       kestrune::settingsfile::FileIdentity& identity)
{
    namespace settingsfile = kestrune::settingsfile;

    if (auto read = settingsfile::readRegularFile (path, settingsfile::maxSize, bytes, identity); read.failed())
        return juce::Result::fail ("cannot read the " + what + " " + quotedPath (path) + ": "
                                   + read.getErrorMessage());

    return juce::Result::ok();
}

/** Why a parsed document is not one of ours (the reader's problem, or
    another root element), or nothing if it is. */
juce::String whyNotOurs (const juce::XmlElement* element, const juce::String& problem)
{
    if (element == nullptr)
        return problem;

    if (! kestrune::stateElement::isOwnElement (*element))
        return "its root element is <" + element->getTagName() + ">, not <" + kestrune::stateElement::tag + ">";

    return {};
}

void keep (const juce::MemoryBlock& bytes, std::vector<char>& kept)
{
    const auto* begin = static_cast<const char*> (bytes.getData());
    kept.assign (begin, begin + bytes.getSize());
}
} // namespace

namespace SettingsFiles
{
juce::Result readState (const NativePaths::Path& path, ReadFile& state)
{
    juce::MemoryBlock bytes;

    if (auto read = readFile (path, "state", bytes, state.identity); read.failed())
        return read;

    juce::String problem;
    const auto element = kestrune::xml::parseUntrustedBinary (bytes.getData(), (int) bytes.getSize(), &problem);

    if (auto why = whyNotOurs (element.get(), problem); why.isNotEmpty())
        return juce::Result::fail (quotedPath (path) + " is not a saved " + kestrune::stateElement::tag + " state: " + why);

    keep (bytes, state.bytes);
    return juce::Result::ok();
}

juce::Result writeState (KestruneNebulastride& processor, const OutputPlaces::Place& place)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return writeWhole (place, block.getData(), block.getSize());
}

juce::Result readPreset (const NativePaths::Path& path, ReadFile& preset)
{
    juce::MemoryBlock bytes;

    if (auto read = readFile (path, "preset", bytes, preset.identity); read.failed())
        return read;

    juce::String problem;
    const auto element = kestrune::xml::parseUntrustedUtf8 (bytes.getData(), bytes.getSize(), &problem);

    if (auto why = whyNotOurs (element.get(), problem); why.isNotEmpty())
        return juce::Result::fail (quotedPath (path) + " is not a " + kestrune::stateElement::tag + " preset: " + why);

    keep (bytes, preset.bytes);
    return juce::Result::ok();
}

juce::String presetFileText (KestruneNebulastride& processor)
{
    // What the processor's savePresetFile writes: the element of
    // writeParametersToXml in the framework's default text format.
    juce::XmlElement element (kestrune::stateElement::tag);
    processor.writeParametersToXml (element);
    return element.toString();
}

juce::Result writePreset (KestruneNebulastride& processor, const OutputPlaces::Place& place)
{
    const auto text = presetFileText (processor).toStdString();
    return writeWhole (place, text.data(), text.size());
}
} // namespace SettingsFiles
