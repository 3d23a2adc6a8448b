#pragma once

#include <juce_core/juce_core.h>

class KestruneNebulastride;

// The clipboard form of a preset: the preset element as one line of XML.
// Text that is not a preset of ours changes nothing.

/** Applies a preset pasted as text; the delay glides to its new time. */
void loadPresetFromText (KestruneNebulastride&, const juce::String& presetText);

/** The parameters and preset name as one line of XML, without header. */
juce::String getPresetAsText (KestruneNebulastride&);
