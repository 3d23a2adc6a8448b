#pragma once

#include <juce_core/juce_core.h>

/** What the hint area says. The editor shows no tooltip pop-ups: the tooltip
    of whatever control is under the mouse appears in the hint area instead,
    and otherwise a description of the selected mode. */
namespace kestrune::hints
{
/** The Mix knob's tooltip, which says whether the mix is locked. The other
    knobs' tooltips are in the knob table (KnobTable.h). */
juce::String mixTooltip (bool locked);

extern const char* const modeBox;
extern const char* const delaySyncBox;
extern const char* const presetButton;
extern const char* const mixLockButton;
extern const char* const clearButton;

/** Controls without a tooltip of their own. */
extern const char* const resizeCorner;
extern const char* const previousArrow;
extern const char* const nextArrow;

/** The description of a mode index (0 Gemini .. 7 Capricorn); an index
    above 7 runs Sagittarius and is described as such. */
juce::String modeDescription (int modeIndex);

/** Keys naming the hint's source, so that a change of source is noticed. */
enum Key : int
{
    noControl = 13, // knobs use their parameter index 0..17 as the key
    delaySyncKey = 19,
    modeKey = 21,
    clearKey = 23,
    mixLockKey = 28,
    presetKey = 29,
    resizeCornerKey = 30,
    previousArrowKey = 31,
    nextArrowKey = 32
};
} // namespace kestrune::hints
