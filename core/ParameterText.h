#pragma once

#include "engine/ParameterSlot.h"

#include <juce_core/juce_core.h>

/** Display texts of the parameters, as the host and the editor show them. */
namespace kestrune::text
{
/** "50.0" style: the value with a fixed number of decimals. */
juce::String withDecimals (float value, int decimals);

/** Frequencies are shown to the nearest 10 Hz (halves to even): "350 Hz". */
juce::String hertzToTens (float value);

/** "Msec", "Note", "Dotted" or "Triplet" from the DelaySync value. */
juce::String syncChoice (float value);

/** The suffix DelayNote's text carries for the DelaySync value: "." for a
    dotted note, "T" for a triplet, nothing otherwise.  Points into the sync
    table, so it lives as long as the program. */
const char* noteSuffix (float delaySyncValue);

/** "1/64" .. "4/4" from the DelayNote value. */
juce::String noteChoice (float value);

/** The mode's name from the Mode value; a choice past the table reads as
    the first mode (choice 1). */
juce::String modeChoice (float value);

/** Reads a typed value in the units the parameter shows.  Everything but
    digits, '.', ',' and '-' is dropped from the number, which ends at the
    first character that cannot continue it ("750 ms" -> 750, "1,5" -> 1, no
    digits -> 0).  The letters typed with it may name a unit: "k" or "kHz"
    multiply a frequency by 1000 ("5k" -> 5000 Hz) and "s" reads a delay in
    seconds ("1.5 s" -> 1500 ms); "ms", "Hz", "%" and anything else leave
    the number as it is. */
float realValueFromTypedText (DisplayStyle style, const juce::String& text);
} // namespace kestrune::text
