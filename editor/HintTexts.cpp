#include "editor/HintTexts.h"

#include "engine/ParameterSlot.h"
#include "engine/modes/ModeTable.h"

namespace kestrune::hints
{
juce::String knobTooltip (int parameterIndex)
{
    switch (parameterIndex)
    {
        case mixIndex:       return mixTooltip (false);
        case delayMsIndex:   return "DELAY: sets the delay time in milliseconds";
        case delayWarpIndex: return "WARP: adjusts the delay lengths relative to the DELAY setting. 0% = all delays are the same length";
        case feedbackIndex:  return "FEEDBACK: controls the amount of feedback around the delays";
        case densityIndex:   return "DENSITY: controls density of echoes when feedback is turned up. 0% = discrete echoes. 100% = echoes quickly turn to reverb";
        case widthIndex:     return "WIDTH: controls the width of the stereo image";
        case lowCutIndex:    return "Low Cut: controls the cutoff frequency of a low cut filter on the outputs";
        case highCutIndex:   return "High Cut: controls the cutoff frequency of a high cut filter on the outputs";
        case modRateIndex:   return "Mod Rate: controls the rate of the delay modulation, in Hertz";
        case modDepthIndex:  return "Mod Depth: controls the depth of the delay modulation";
        default:             return {};
    }
}

juce::String mixTooltip (bool locked)
{
    return juce::String ("MIX: controls the balance of the input signal with the reverb. Click on the mix label above "
                         "the slider to lock or unlock the mix level (the mix slider is currently ")
           + (locked ? "locked)" : "unlocked)");
}

const char* const modeBox = "MODE: selects the type of delay that is being modeled";
const char* const delaySyncBox = "DELAY SYNC: select what tempo subdivision is used for the delay time";
const char* const presetButton = "PRESETS: allows the user to save and recall plugin settings";
const char* const mixLockButton = "MIX lock: click to lock and unlock the mix slider \nthe slider will be a faded blue/grey when locked.";
const char* const clearButton = "CLEAR: clears the delay buffers";

const char* const resizeCorner = "Click and drag on corner to resize plugin window";
const char* const previousArrow = "Click to select the previous preset in the preset list";
const char* const nextArrow = "Click to select the next preset in the preset list";

juce::String modeDescription (int modeIndex)
{
    return modeIndex >= 0 && modeIndex < numModes ? modeTable[modeIndex].description : fallbackModeDescription;
}
} // namespace kestrune::hints
