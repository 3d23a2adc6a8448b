#pragma once

#include <juce_core/juce_core.h>

/** Names of the one XML element that holds a saved state, a preset file and
    the clipboard text.  Hosts keep these in their projects and users keep
    them in preset files, so they never change. */
namespace kestrune::stateElement
{
constexpr const char* tag = "KestruneNebulastride";
constexpr const char* pluginVersion = "pluginVersion";
constexpr const char* presetName = "presetName";

/** True only for our own tag, letter for letter: the framework's
    hasTagName ignores case, and "kestrunenebulastride" is not ours. */
inline bool isOwnElement (const juce::XmlElement& element)
{
    return element.getTagName() == tag;
}

// The state adds these three to what writeParametersToXml writes.
constexpr const char* mixLock = "mixLock";
constexpr const char* uiWidth = "uiWidth";
constexpr const char* uiHeight = "uiHeight";

/** A saved session carries the mix lock and the window size; a preset (a
    preset file, or a factory preset that a host's own preset menu hands
    over as a state) carries neither. */
inline bool isPresetOnly (const juce::XmlElement& element)
{
    return ! element.hasAttribute (mixLock) && ! element.hasAttribute (uiWidth) && ! element.hasAttribute (uiHeight);
}
} // namespace kestrune::stateElement
