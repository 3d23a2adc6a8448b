#include "SettingsFiles.h"

#include "PendingOutput.h"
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
} // namespace

namespace SettingsFiles
{
juce::Result readState (const juce::File& file, std::vector<char>& block)
{
    juce::MemoryBlock bytes;

    if (auto read = readFile (file, "state", bytes); read.failed())
        return read;

    juce::String problem;
    const auto element = kestrune::xml::parseUntrustedBinary (bytes.getData(), (int) bytes.getSize(), &problem);

    if (auto why = whyNotOurs (element.get(), problem); why.isNotEmpty())
        return juce::Result::fail (quoted (file) + " is not a saved " + kestrune::stateElement::tag + " state: " + why);

    const auto* begin = static_cast<const char*> (bytes.getData());
    block.assign (begin, begin + bytes.getSize());
    return juce::Result::ok();
}

juce::Result writeState (KestruneNebulastride& processor, const OutputPlaces::Place& place)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return writeWhole (place, block.getData(), block.getSize());
}

juce::Result checkPreset (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (auto read = readFile (file, "preset", bytes); read.failed())
        return read;

    juce::String problem;
    const auto element = kestrune::xml::parseUntrustedUtf8 (bytes.getData(), bytes.getSize(), &problem);

    if (auto why = whyNotOurs (element.get(), problem); why.isNotEmpty())
        return juce::Result::fail (quoted (file) + " is not a " + kestrune::stateElement::tag + " preset: " + why);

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
