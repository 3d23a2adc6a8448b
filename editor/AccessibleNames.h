#pragma once

#include <juce_core/juce_core.h>

/** What a screen reader calls each control: the names a musician would say,
    where the editor's own labels are abbreviations ("Low", "Rate") or absent
    (the knob places without a name label). The knobs' names are in the
    knob table (KnobTable.h); these are the other controls'. */
namespace kestrune::accessibleNames
{
inline const char* const modeBox = "Reverb mode";
inline const char* const delaySyncBox = "Delay sync";
inline const char* const mixLockButton = "Mix lock";
inline const char* const clearButton = "Clear the echoes";
inline const char* const presetButton = "Preset";
inline const char* const previousArrow = "Previous preset";
inline const char* const nextArrow = "Next preset";
} // namespace kestrune::accessibleNames
