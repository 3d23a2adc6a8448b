#pragma once

#include "LoadedPlugin.h"

/** Writes, one "key<TAB>value" line each, what a host reads of the plug-in's
    identity: the description the framework's scanner made, the instance's
    buses and parameters, for a VST 2 the effect's own fields and answers,
    and the version resource of the binary. */
void printIdentity (const LoadedPlugin&, const juce::File& binary, std::ostream&);

/** The strings and the fixed version of a binary's version resource, as
    "resource.<key><TAB>value" lines; "resource.present<TAB>0" if it has none. */
void printVersionResource (const juce::File& binary, std::ostream&);
