// The processor's saved state: one XML element, packed into the framework's
// XML-in-binary block for the host's project.
//
// A block is only ever applied once it has been unpacked and parsed in full,
// so a truncated, foreign or hostile block either restores completely or
// changes nothing.  Everything applied goes through atomics, the preset
// name's lock and the engine's requests, so a restore may run on any thread
// while the audio thread plays.

#include "core/KestruneNebulastride.h"

#include "core/EditorSizeLimits.h"
#include "core/StateElement.h"
#include "core/StateVersion.h"
#include "core/UntrustedXml.h"

#include <array>

using namespace kestrune;

void KestruneNebulastride::writeParametersToXml (juce::XmlElement& element)
{
    element.setAttribute (stateElement::pluginVersion, JucePlugin_VersionString);
    element.setAttribute (stateElement::presetName, getPresetName());

    // Doubles with the framework's formatting: enough digits that every float
    // reads back as the very same float.
    for (int index = 0; index < numParameters; ++index)
        element.setAttribute (getParameterName (index), (double) getParameter (index));
}

void KestruneNebulastride::readParametersFromXml (const juce::XmlElement& element)
{
    if (stateElement::isOwnElement (element))
    {
        // Read everything before applying anything.
        const auto name = element.getStringAttribute (stateElement::presetName);
        std::array<float, numParameters> values {};

        for (int index = 0; index < numParameters; ++index)
        {
            const auto identifier = getParameterName (index);
            values[(size_t) index] = element.hasAttribute (identifier)
                                       ? (float) kestrune::xml::numberOf (element.getStringAttribute (identifier))
                                       : getParameter (index);
        }

        setPresetName (name);

        // Directly, not through the host: a restore is not an edit.  DelaySync
        // and DelayNote still push their delay into Delay_Ms, and Delay_Ms,
        // set after them, then leaves the saved time in place.
        for (int index = 0; index < numParameters; ++index)
            setParameter (index, values[(size_t) index]);

        takeSettingsAsPreset();
        sendChangeMessage();
    }

    // A restored delay time takes effect at once instead of gliding there.
    snapSmoothedDelayAndWarp();
}

void KestruneNebulastride::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement element (stateElement::tag);
    writeParametersToXml (element);
    element.setAttribute (stateElement::mixLock, mixLock ? "1" : "0");
    element.setAttribute (stateElement::uiWidth, uiWidth.load());
    element.setAttribute (stateElement::uiHeight, uiHeight.load());
    copyXmlToBinary (element, destData);
}

void KestruneNebulastride::setStateInformation (const void* data, int sizeInBytes)
{
    const auto element = xml::parseUntrustedBinary (data, sizeInBytes);

    if (element == nullptr)
        return;

    // A state an older version wrote is read as that version meant it.
    stateVersion::upgrade (*element);

    // A host applying one of the factory presets from its own preset menu
    // restores a state that is just the preset.  It applies as the preset
    // file does: the mix lock is honoured, a synced delay takes the current
    // tempo's time, and the window and the lock stay as they are.
    if (stateElement::isOwnElement (*element) && stateElement::isPresetOnly (*element))
    {
        applyPreset (*element, true);
        tellLv2HostTheRestoredValues();
        return;
    }

    readParametersFromXml (*element);

    // These three are read whatever the tag.  The mix lock is not consulted
    // above: a restore always restores Mix.
    mixLock = element->getBoolAttribute (stateElement::mixLock);

    // A state without a usable size (an old or foreign one) keeps the window
    // at its current size rather than opening it at zero or off the limits.
    const auto width = element->getIntAttribute (stateElement::uiWidth, -1);
    const auto height = element->getIntAttribute (stateElement::uiHeight, -1);

    if (editorSize::isWithinLimits (width, height))
    {
        uiWidth = width;
        uiHeight = height;
    }

    tellLv2HostTheRestoredValues();
}

void KestruneNebulastride::tellLv2HostTheRestoredValues()
{
    // A VST3 or VST 2 host reads every parameter back after a restore; an LV2
    // host learns a value only when the plug-in reports it, and would go on
    // showing (and may send back) the values from before the restore.  It
    // asks with a patch:Get, which the framework's wrapper leaves unanswered,
    // so the LV2 build reports all of them, as changes without a gesture:
    // also those a preset left alone, such as Mix under the mix lock.
    lv2Reports.reportAll();
}
