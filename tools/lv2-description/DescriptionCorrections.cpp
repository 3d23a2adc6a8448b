#include "DescriptionCorrections.h"

#include <cstdio>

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
