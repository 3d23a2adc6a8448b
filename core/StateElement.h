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
} // namespace kestrune::stateElement
