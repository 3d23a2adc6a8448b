#include "PluginLocations.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
PluginLocations builtHere()
{
    PluginLocations built;
    built.vst3Bundle = juce::File (KESTRUNE_VST3_BUNDLE);
    built.vst3Binary = juce::File (KESTRUNE_VST3_BINARY);
    built.lv2Bundle = juce::File (KESTRUNE_LV2_BUNDLE);
    built.lv2Binary = juce::File (KESTRUNE_LV2_BINARY);
    built.vst2Binary = juce::File (KESTRUNE_VST2_BINARY);
    built.renderer = juce::File (KESTRUNE_RENDER_PATH);
    built.vst3Presets = juce::File (KESTRUNE_VST3_PRESETS);
    return built;
}

/** The package puts each bundle whole into its system folder, so a binary
    lies at the same place inside the installed bundle as inside the built one. */
juce::File sameInside (const juce::File& builtBundle, const juce::File& builtBinary, const juce::File& installedBundle)
{
    return installedBundle.getChildFile (builtBinary.getRelativePathFrom (builtBundle));
}

PluginLocations installedByThePackage()
{
    const auto built = builtHere();

    PluginLocations installed;
    installed.vst3Bundle = juce::File ("/usr/lib/vst3/KestruneNebulastride.vst3");
    installed.vst3Binary = sameInside (built.vst3Bundle, built.vst3Binary, installed.vst3Bundle);
    installed.lv2Bundle = juce::File ("/usr/lib/lv2/KestruneNebulastride.lv2");
    installed.lv2Binary = sameInside (built.lv2Bundle, built.lv2Binary, installed.lv2Bundle);
    installed.vst2Binary = juce::File ("/usr/lib/vst/KestruneNebulastride.so");
    installed.renderer = juce::File ("/usr/bin/kestrune-render");
    installed.vst3Presets = juce::File ("/usr/share/vst3/presets/Kestrune DSP, LLC/KestruneNebulastride");
    installed.lv2FromSystemFolders = true;
    return installed;
}

PluginLocations chosenByTheEnvironment()
{
    const char* choice = std::getenv ("KESTRUNE_HOSTS_TEST_PLUGINS");

    if (choice == nullptr || std::strcmp (choice, "built") == 0)
        return builtHere();

    if (std::strcmp (choice, "installed") == 0)
        return installedByThePackage();

    // A misspelt choice must not quietly test the build instead.
    std::fprintf (stderr, "KESTRUNE_HOSTS_TEST_PLUGINS is \"%s\": expected \"built\" or \"installed\"\n", choice);
    std::exit (2);
}
} // namespace

const PluginLocations& pluginUnderTest()
{
    static const PluginLocations locations = chosenByTheEnvironment();
    return locations;
}
