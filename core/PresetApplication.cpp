// How a preset element is applied: the one way preset files, pasted text and
// a host's own preset menu (a state that is just a preset) change the settings.

#include "core/KestruneNebulastride.h"

#include "core/StateElement.h"
#include "core/UntrustedXml.h"

#include <array>
#include <cmath>

using namespace kestrune;

void KestruneNebulastride::applyPreset (const juce::XmlElement& element, bool snapDelayAndWarp)
{
    if (! stateElement::isOwnElement (element))
        return;

    // Read everything before applying anything.  A value that is not a finite
    // number would reach the host as one, so it counts as missing.
    std::array<float, numParameters> values {};

    for (int index = 0; index < numParameters; ++index)
    {
        const auto identifier = getParameterName (index);
        const auto value = element.hasAttribute (identifier)
                             ? (float) kestrune::xml::numberOf (element.getStringAttribute (identifier))
                             : getParameter (index);
        values[(size_t) index] = std::isfinite (value) ? value : getParameter (index);
    }

    setPresetName (element.getStringAttribute (stateElement::presetName));

    // Every set is a one-step gesture, even when the value does not change,
    // so that the host records the whole preset.
    const auto set = [this, &values] (int index) {
        beginParameterChangeGesture (index);
        setParameterNotifyingHost (index, values[(size_t) index]);
        endParameterChangeGesture (index);
    };

    if (! mixLock)
        set (mixIndex);

    // Delay_Ms first: DelaySync and DelayNote then push the delay in use into
    // it, so a synced preset takes the current tempo's time, not the stored one.
    set (delayMsIndex);
    set (delaySyncIndex);
    set (delayNoteIndex);

    for (int index = delayWarpIndex; index < numParameters; ++index)
        set (index);

    takeSettingsAsPreset();

    if (snapDelayAndWarp)
        snapSmoothedDelayAndWarp();
}
