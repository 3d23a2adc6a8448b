#pragma once

#include <juce_core/juce_core.h>

/** Where the plug-in under test lies.

    By default: the binaries this build made. With the environment variable
    KESTRUNE_HOSTS_TEST_PLUGINS=installed: the machine-wide install of the
    Debian package, as a user's host finds it (the VST3 in /usr/lib/vst3, the
    VST 2 in /usr/lib/vst, the LV2 by its URI among the system's LV2
    bundles, the renderer in /usr/bin, the VST3 presets in
    /usr/share/vst3/presets).
*/
struct PluginLocations
{
    juce::File vst3Bundle, vst3Binary;
    juce::File lv2Bundle, lv2Binary;
    juce::File vst2Binary;
    juce::File renderer;
    juce::File vst3Presets;

    /** True for the installed package: the LV2 host must find the plug-in
        among the bundles it loads by itself, with no folder added. */
    bool lv2FromSystemFolders = false;
};

const PluginLocations& pluginUnderTest();
