#include "DescriptionCorrections.h"

#include "engine/DelaySyncTable.h"
#include "engine/modes/ModeTable.h"

#include <cstdio>
#include <vector>

namespace
{
juce::String nineDigits (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    return text;
}

/** Replaces the number after "lv2:default " in the block of the parameter
    "plug:<identifier>"; false if the block or its default is missing. */
bool replaceDefault (juce::String& turtle, const juce::String& identifier, const juce::String& number)
{
    const auto blockStart = turtle.indexOf ("\nplug:" + identifier + "\n");

    if (blockStart < 0)
        return false;

    const auto blockEnd = turtle.indexOf (blockStart, " .\n");
    const juce::String key ("lv2:default ");
    const auto keyStart = turtle.indexOf (blockStart, key);

    if (keyStart < 0 || blockEnd < 0 || keyStart > blockEnd)
        return false;

    const auto valueStart = keyStart + key.length();
    const auto valueEnd = turtle.indexOf (valueStart, " ;");

    if (valueEnd < 0 || valueEnd > blockEnd)
        return false;

    turtle = turtle.replaceSection (valueStart, valueEnd - valueStart, number);
    return true;
}

/** The block of the parameter "plug:<identifier>": where it starts and where
    its closing " ." is; false if it is missing. */
bool findBlock (const juce::String& turtle, const juce::String& identifier, int& start, int& end)
{
    start = turtle.indexOf ("\nplug:" + identifier + "\n");
    end = start < 0 ? -1 : turtle.indexOf (start, " .\n");
    return start >= 0 && end >= 0;
}

/** The value a choice is written with, and the name the plug-in shows for it. */
struct Choice
{
    float value;
    juce::String name;
};

std::vector<Choice> choicesOf (KestruneNebulastride& processor, int index)
{
    std::vector<float> values;

    switch (index)
    {
        case kestrune::modeIndex:
            for (int mode = 0; mode < kestrune::numModes; ++mode)
                values.push_back (kestrune::modeHostValue (mode));
            break;
        case kestrune::delaySyncIndex: // the sync box's items
            for (int kind = 0; kind < kestrune::numSyncKinds; ++kind)
                values.push_back (kestrune::syncKindHostValue (kind));
            break;
        case kestrune::delayNoteIndex:
            for (int note = 0; note < kestrune::numNoteValues; ++note)
                values.push_back (kestrune::noteValueHostValue (note));
            break;
        case kestrune::clearIndex: values = { 0.0f, 1.0f }; break;
        default: break;
    }

    std::vector<Choice> choices;
    const auto previous = processor.getParameter (index);

    for (auto value : values)
    {
        processor.setParameter (index, value);
        choices.push_back ({ value, processor.getParameterText (index).trim() });
    }

    // Reading DelaySync's text also sets the suffix DelayNote's text carries
    // ("T" for triplets), so the text is read once more at the value restored.
    processor.setParameter (index, previous);
    processor.getParameterText (index);
    return choices;
}
/** Replaces `from` by `to` exactly once; already corrected text passes. */
juce::Result replaceOnce (juce::String& turtle, const juce::String& from, const juce::String& to, const char* what)
{
    if (turtle.contains (from))
    {
        turtle = turtle.replace (from, to);
        return juce::Result::ok();
    }

    if (turtle.contains (to))
        return juce::Result::ok();

    return juce::Result::fail (juce::String ("cannot find ") + what);
}
} // namespace

namespace DescriptionCorrections
{
juce::Result writeExactDefaults (juce::String& dspTurtle, KestruneNebulastride& processor)
{
    for (int index = 0; index < processor.getNumParameters(); ++index)
    {
        const auto identifier = processor.getParameterName (index);

        if (! replaceDefault (dspTurtle, identifier, nineDigits (processor.getParameterDefaultValue (index))))
            return juce::Result::fail ("cannot find the default of " + identifier);
    }

    return juce::Result::ok();
}

juce::Result declareClasses (juce::String& dspTurtle)
{
    return replaceOnce (dspTurtle, "\ta lv2:Plugin ;\n", "\ta lv2:Plugin , lv2:ReverbPlugin , doap:Project ;\n",
                        "the plug-in's class declaration");
}

juce::Result nameChoices (juce::String& dspTurtle, KestruneNebulastride& processor)
{
    for (int index : { kestrune::delayNoteIndex, kestrune::delaySyncIndex, kestrune::clearIndex, kestrune::modeIndex })
    {
        const auto identifier = processor.getParameterName (index);
        int start = 0, end = 0;

        if (! findBlock (dspTurtle, identifier, start, end))
            return juce::Result::fail ("cannot find the parameter " + identifier);

        const auto block = dspTurtle.substring (start, end);

        if (block.contains ("lv2:scalePoint"))
            continue; // named on an earlier run

        // Scale points only: lv2:enumeration and lv2:toggled are port
        // properties, which a parameter cannot carry.
        juce::String points (" ;\n\tlv2:scalePoint ");
        const auto choices = choicesOf (processor, index);

        for (size_t i = 0; i < choices.size(); ++i)
            points << (i == 0 ? "" : " , ") << "[\n\t\trdfs:label \"" << choices[i].name << "\" ;\n\t\trdf:value "
                   << nineDigits (choices[i].value) << " ;\n\t]";

        dspTurtle = dspTurtle.replaceSection (end, 0, points);
    }

    return juce::Result::ok();
}

juce::Result describePlugin (juce::String& dspTurtle)
{
    const juce::String description ("\tdoap:description \"Stereo echo and reverb: sixteen modulated delay lines in eight "
                                    "networks, from discrete echoes to dense reverb\" ;\n"
                                    "\tdoap:homepage <" JucePlugin_ManufacturerWebsite "> ;\n"
                                    "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n");

    if (auto result = replaceOnce (dspTurtle, "\tdoap:description \"" JucePlugin_Desc "\" ;\n", description,
                                   "the generated description");
        result.failed())
        return result;

    return replaceOnce (dspTurtle, "\t\tfoaf:mbox <> ;\n", "", "the empty mailbox");
}

juce::Result correctUiDeclarations (juce::String& uiTurtle)
{
    if (auto result = replaceOnce (uiTurtle, "\t\tui:noUserResize ,\n", "", "ui:noUserResize"); result.failed())
        return result;

    return replaceOnce (uiTurtle, "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n",
                        "\tlv2:optionalFeature\n\t\tui:resize ,\n", "opts:interface among the optional features");
}
} // namespace DescriptionCorrections
