/*
 * Decides which upgrade steps a saved state goes through before its values are read. upgrade()
 * gets the writing version from the element's attribute through writtenBy() and parse(), then
 * compares it with each step in turn. When that yields no version, no step runs and the element
 * stays unchanged.
 */
#include "core/StateVersion.h"

#include "core/StateElement.h"

#include <tuple>

namespace kestrune::stateVersion
{
bool Version::operator<(const Version& other) const
{
    return std::tie (major, minor, patch) < std::tie (other.major, other.minor, other.patch);
}

bool Version::operator== (const Version& other) const
{
    return std::tie (major, minor, patch) == std::tie (other.major, other.minor, other.patch);
}

std::optional<Version> parse (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ".", "");

    if (parts.size() != 3)
        return std::nullopt;

    int numbers[3] {};

    for (int i = 0; i < 3; ++i)
    {
        // Nine digits at most, so that every number fits an int.
        const auto& part = parts[i];
        // The empty check is needed because containsOnly accepts an empty string: "1..2" splits
        // into three parts and would otherwise read as 1.0.2.
        if (part.isEmpty() || part.length() > 9 || ! part.containsOnly ("0123456789"))
            return std::nullopt;

        numbers[i] = part.getIntValue();
    }

    return Version { numbers[0], numbers[1], numbers[2] };
}

Version current()
{
    // The build's own version string, from the repository's VERSION file.
    static const auto version = parse (JucePlugin_VersionString);
    jassert (version.has_value());
    return version.value_or (Version {});
}

std::optional<Version> writtenBy (const juce::XmlElement& element)
{
    if (! element.hasAttribute (stateElement::pluginVersion))
        return std::nullopt;

    return parse (element.getStringAttribute (stateElement::pluginVersion));
}

const std::vector<UpgradeStep>& upgradeSteps()
{
    static const std::vector<UpgradeStep> steps;
    return steps;
}

void upgrade (juce::XmlElement& element, const std::vector<UpgradeStep>& steps)
{
    const auto written = writtenBy (element);

    if (! written.has_value())
        return;

    // The comparison is strict: for a step introduced in 1.2.0, a state from 1.1.9 is changed and
    // one from 1.2.0 is not. Each step sees the element as earlier steps left it, so order
    // matters.
    for (const auto& step : steps)
        if (*written < step.introducedIn)
            step.apply (element);
}
} // namespace kestrune::stateVersion
