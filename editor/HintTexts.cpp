/*
 * Supplies the wording for the editor's hints: fixed strings for most controls, and two texts
 * built when asked for. The mix tooltip depends on the lock state passed in, and the mode
 * description is looked up in the mode table by index.
 */
#include "editor/HintTexts.h"

#include "engine/modes/ModeTable.h"

namespace kestrune::hints
{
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
    // Both bounds are checked before the table is read, so -1 and numModes itself get the fallback
    // text.
    return modeIndex >= 0 && modeIndex < numModes ? modeTable[modeIndex].description : fallbackModeDescription;
}
} // namespace kestrune::hints
