#pragma once

#include <juce_core/juce_core.h>

/** The text of kestrune-render --help.

    The parameter list is read from a processor instance (names, the display
    texts at both ends of each range and at the default, the choices), so it
    always matches the library the renderer is linked with.
*/
juce::String makeHelpText();
