#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The version that wrote a saved state, and the one place where a state
    written by an older version is brought up to what this version reads.

    Every state carries the version that wrote it ("pluginVersion").  As long
    as no release changes what an attribute means, a state of any version
    loads attribute by attribute, as it always has; the day one does, a step
    that turns the older meaning into the new one goes into upgradeSteps(),
    and states written before that release pass through it on their way in.
*/
namespace kestrune::stateVersion
{
/** A release's version, MAJOR.MINOR.PATCH, ordered number by number (so
    1.0.10 comes after 1.0.9). */
struct Version
{
    int major = 0, minor = 0, patch = 0;

    bool operator<(const Version& other) const;
    bool operator== (const Version& other) const;
};

/** "1.2.3" read as a version; nothing for text of any other form (signs,
    spaces, missing or extra parts, numbers beyond what an int holds). */
std::optional<Version> parse (const juce::String& text);

/** The version this build is, and writes into every state. */
Version current();

/** The version a state element says wrote it; nothing when its
    "pluginVersion" is missing or is no version (a hand-made or foreign
    element, which is read as today's). */
std::optional<Version> writtenBy (const juce::XmlElement& element);

/** One change of meaning: a state written before `introducedIn` is changed
    by `apply` into what that version would have written. */
struct UpgradeStep
{
    Version introducedIn;
    void (*apply) (juce::XmlElement&);
};

/** The steps from the first release to this one, oldest first.  None yet:
    every release so far writes every attribute with the meaning it has
    today. */
const std::vector<UpgradeStep>& upgradeSteps();

/** Applies, in order, every step introduced after the version that wrote the
    element; an element that names no version is left as it is. */
void upgrade (juce::XmlElement& element, const std::vector<UpgradeStep>& steps = upgradeSteps());
} // namespace kestrune::stateVersion
