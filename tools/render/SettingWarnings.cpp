#include "SettingWarnings.h"

#include "ChoiceParameters.h"
#include "DecimalText.h"
#include "Quoted.h"

#include "core/ParameterText.h"
#include "core/UntrustedXml.h"
#include "engine/modes/ModeTable.h"

#include <cmath>

namespace SettingWarnings
{
namespace
{
bool namesNoMode (KestruneNebulastride& processor)
{
    return kestrune::modeIndexForValue (processor.getRealValue (kestrune::modeIndex)) >= kestrune::numModes;
}

/** What a parameter has become, as the plug-in shows it; for a Mode that
    names no mode, also what really runs, which its text does not say. */
juce::String describe (KestruneNebulastride& processor, int index)
{
    const auto text = processor.getParameterText (index).trim();

    if (index == kestrune::modeIndex && namesNoMode (processor))
    {
        const auto modeIndex = kestrune::modeIndexForValue (processor.getRealValue (index));
        return juce::String (kestrune::modeForIndex (modeIndex).name) + " (the fallback mode; its text reads \""
             + text + "\")";
    }

    return text;
}

/** An attribute and its text as the file has it; a long text cut short. */
juce::String attributeAsFound (const juce::String& name, const juce::String& text)
{
    constexpr int longest = 40;
    return name + "=\"" + (text.length() > longest ? text.substring (0, longest) + "..." : text) + "\"";
}

/** The line for one attribute of a file, or nothing if it was taken as written. */
juce::String aboutAttribute (KestruneNebulastride& processor, const juce::XmlElement& element, int index, bool mixWasLocked)
{
    const auto name = processor.getParameterName (index);
    const auto became = describe (processor, index);

    if (! element.hasAttribute (name))
        return name + " is missing: left at " + became;

    const auto text = element.getStringAttribute (name);
    const auto found = attributeAsFound (name, text);

    if (index == kestrune::mixIndex && mixWasLocked)
        return found + " is not loaded while the mix lock is on: left at " + became;

    // The processor's own reading of the text, for the same verdicts.
    const auto number = kestrune::xml::numberOf (text);

    if (! std::isfinite (number))
        return found + " is not a finite number: left at " + became;

    if (! isDecimalNumber (text.trim().toStdString()))
        return found + " is not a number: loaded as " + became;

    if (number < 0.0 || number > 1.0)
        return found + " is outside 0 to 1: loaded as " + became;

    if (index == kestrune::modeIndex && namesNoMode (processor))
        return found + " names no mode: loaded as " + became;

    return {};
}
} // namespace

juce::StringArray afterFile (KestruneNebulastride& processor, const juce::XmlElement& element, const juce::String& fileName,
                             bool mixWasLocked)
{
    juce::StringArray lines;

    for (int index = 0; index < processor.getNumParameters(); ++index)
        if (const auto line = aboutAttribute (processor, element, index, mixWasLocked); line.isNotEmpty())
            lines.add ("warning: " + quoted (fileName) + ": " + line);

    return lines;
}

juce::String afterAssignment (KestruneNebulastride& processor, const ParameterAssignment& assignment)
{
    const auto isTyped = assignment.kind == ParameterAssignment::Kind::displayText;
    return afterAssignment (processor, assignment,
                            juce::String (isTyped ? "--text " : "--set ") + assignment.parameterName + "=" + assignment.text);
}

juce::String afterAssignment (KestruneNebulastride& processor, const ParameterAssignment& assignment, const juce::String& asGiven)
{
    const auto index = assignment.parameterIndex;
    const auto isTyped = assignment.kind == ParameterAssignment::Kind::displayText;
    const auto given = "warning: " + asGiven;
    const auto became = describe (processor, index);

    // A host value is always in range (the parser holds --set to 0..1), but
    // a Mode anywhere above the eight choices runs a mode its text does not name.
    if (! isTyped)
        return index == kestrune::modeIndex && namesNoMode (processor) ? given + " names no mode: set to " + became : juce::String();

    const auto& info = kestrune::parameterTable[index];
    const auto typed = kestrune::text::realValueFromTypedText (info.display, juce::String (assignment.text));

    // A choice is the whole number the engine takes from the value: the
    // typed number must be a choice, and the value must land on it.
    if (const auto* choice = findChoiceParameter (assignment.parameterName))
    {
        if (! choice->isChoice (typed))
            return given + " is not one of the choices " + choice->describeChoices() + ": set to " + became;

        if (std::floor (processor.getRealValue (index)) != typed)
            return given + " does not land on that choice: set to " + became;

        return {};
    }

    if (typed < info.minimum || typed > info.maximum)
        return given + " is outside the range of " + juce::String (assignment.parameterName) + ": limited to " + became;

    return {};
}
} // namespace SettingWarnings
