#pragma once

#include "RenderSettings.h"

#include "core/KestruneNebulastride.h"

/** What the renderer tells about settings that the processor did not take
    as they were given.

    The plug-in reads state and preset files leniently and says nothing, as
    hosts expect of it: text that is not a number reads as 0, a value outside
    0 to 1 is limited, one that is not finite or missing leaves the parameter
    as it was.  A render made from such a file sounds other than its file
    says (Mix="banana" plays dry, Feedback="7.5" freezes the tail), so the
    renderer, which can speak, says what became of every such value.  The
    same for values given on the command line that land elsewhere than
    given: outside a parameter's range, or a choice number that names no
    choice.  The processor's rules themselves stay as they are; these lines
    describe them, after the fact, from what the processor holds. */
namespace SettingWarnings
{
/** After the element of a state or preset file was applied: a line for each
    parameter value of it that the processor could not take as written (not
    a number, outside 0 to 1, not finite, missing, kept out by the mix lock,
    or a Mode that names no mode), each with the file, the attribute, the
    text found and what the value became.  mixWasLocked: the element was
    applied as a preset with the mix lock on, so its Mix was not. */
juce::StringArray afterFile (KestruneNebulastride& processor, const juce::XmlElement& element, const juce::String& fileName,
                             bool mixWasLocked);

/** After an assignment was applied: a line if its value landed elsewhere
    than given (--text outside the parameter's range or not one of its
    choices, a Mode that names no mode), saying what it became; empty
    otherwise. */
juce::String afterAssignment (KestruneNebulastride& processor, const ParameterAssignment& assignment);

/** The same, with the assignment named as given: "--text Mix=150" for the
    command line above, a file, line and change for --automate. */
juce::String afterAssignment (KestruneNebulastride& processor, const ParameterAssignment& assignment, const juce::String& asGiven);
} // namespace SettingWarnings
