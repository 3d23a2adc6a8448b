#pragma once

#include "LoadedPlugin.h"

/** Opens the plug-in's editor in a window of its own, as a host does, lets
    it paint, and saves what the screen shows of it as a PNG file. */
juce::Result saveEditorSnapshot (LoadedPlugin&, const juce::File& png);
