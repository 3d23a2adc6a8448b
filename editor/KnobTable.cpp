#include "editor/KnobTable.h"

namespace kestrune
{
namespace
{
constexpr layout::KnobPlace notShown {};
} // namespace

// A row per knob, wrapped where its places begin.
// clang-format off
constexpr KnobRow knobTable[numParameters] = {
    // index, name label, accessible name, hint,
    //   { shown, name, knob, value }, value typable
    { mixIndex, nullptr, "Mix", "",
      { true, {}, { 50, 120, 60, 60 }, { 45, 180, 70, 20 } }, true },
    { delaySyncIndex, "", "Delay sync", "", notShown, true },
    { delayNoteIndex, "DELAY", "Delay note", "",
      { true, { 170, 98, 130, 22 }, { 170, 123, 130, 130 }, { 170, 258, 130, 20 } }, true },
    { delayMsIndex, "DELAY", "Delay time", "DELAY: sets the delay time in milliseconds",
      { true, { 170, 98, 130, 22 }, { 170, 123, 130, 130 }, { 170, 258, 130, 20 } }, true },
    { delayWarpIndex, "WARP", "Delay warp",
      "WARP: adjusts the delay lengths relative to the DELAY setting. 0% = all delays are the same length",
      { true, { 310, 98, 130, 22 }, { 310, 123, 130, 130 }, { 310, 258, 130, 20 } }, true },
    { clearIndex, "", "Clear", "", notShown, true },
    { feedbackIndex, "FEEDBACK", "Feedback", "FEEDBACK: controls the amount of feedback around the delays",
      { true, { 480, 98, 100, 22 }, { 500, 120, 60, 60 }, { 485, 180, 90, 20 } }, true },
    { densityIndex, "DENSITY", "Density",
      "DENSITY: controls density of echoes when feedback is turned up. 0% = discrete echoes. 100% = echoes quickly turn to reverb",
      { true, { 480, 215, 100, 22 }, { 500, 235, 60, 60 }, { 485, 295, 90, 20 } }, true },
    { widthIndex, "WIDTH", "Stereo width", "WIDTH: controls the width of the stereo image",
      { true, { 30, 215, 100, 22 }, { 50, 235, 60, 60 }, { 35, 295, 90, 22 } }, false },
    { lowCutIndex, "Low", "Low cut", "Low Cut: controls the cutoff frequency of a low cut filter on the outputs",
      { true, { 720, 224, 60, 22 }, { 725, 245, 50, 50 }, { 710, 295, 80, 20 } }, true },
    { highCutIndex, "High", "High cut", "High Cut: controls the cutoff frequency of a high cut filter on the outputs",
      { true, { 720, 124, 60, 22 }, { 725, 145, 50, 50 }, { 710, 195, 80, 20 } }, true },
    { modRateIndex, "Rate", "Modulation rate", "Mod Rate: controls the rate of the delay modulation, in Hertz",
      { true, { 615, 124, 60, 22 }, { 620, 145, 50, 50 }, { 610, 195, 75, 20 } }, true },
    { modDepthIndex, "Depth", "Modulation depth", "Mod Depth: controls the depth of the delay modulation",
      { true, { 615, 224, 60, 22 }, { 620, 245, 50, 50 }, { 610, 295, 75, 20 } }, true },
    { modeIndex, "", "Reverb mode", "", notShown, true },
    { reserved1Index, "", "Reserved 1", "", notShown, true },
    { reserved2Index, "", "Reserved 2", "", notShown, true },
    { reserved3Index, "", "Reserved 3", "", notShown, true },
    { reserved4Index, "", "Reserved 4", "", notShown, true },
};
// clang-format on

namespace
{
constexpr bool rowsAreInIndexOrder()
{
    for (int i = 0; i < numParameters; ++i)
        if (knobTable[i].parameterIndex != i)
            return false;
    return true;
}
static_assert (rowsAreInIndexOrder(), "the editor finds a knob's row by its parameter index");
} // namespace
} // namespace kestrune
