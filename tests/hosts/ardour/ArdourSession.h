#pragma once

#include "BuiltPlugins.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>

/** Debian's Ardour 7, driven headless through its Lua session tool
    (ardour7-lua) with the dummy audio backend, in a home folder of its own
    that holds copies of the plug-ins this build made.

    Ardour finds LV2 bundles in ~/.lv2 when it starts; VST3 bundles and VST 2
    shared objects ("LXVST" to Ardour) it only loads once its scanners
    (ardour-vst3-scanner, ardour-vst-scanner) have indexed them into its
    cache, as its plug-in manager does when a user rescans. Its VST 2 search
    path leaves out ~/.vst, where the plug-in is installed, unless told
    otherwise: the sessions get it through LXVST_PATH, as a user would set it
    (or add the folder in Ardour's preferences).
*/
class ArdourHome
{
public:
    ArdourHome();
    ~ArdourHome();

    /** Copies the built plug-ins in and indexes the VST3 and VST 2 ones;
        empty if all went well, else what failed. */
    juce::String installBuiltPlugins();

    /** Installs the build's VST3 preset files as scripts/install-vst3-presets.sh
        does for a user; empty if all went well, else what failed. */
    juce::String installFactoryVst3Presets();

    /** What one script printed, by its first word: "take", "bounce", "plugin". */
    struct ScriptRun
    {
        int exitCode = -1;
        juce::String output;
        std::multimap<juce::String, juce::StringArray> lines; // first word -> the other words
    };

    /** Runs one of the scripts in tests/hosts/ardour with its arguments, for
        three minutes at most. */
    ScriptRun runScript (const juce::String& scriptName, const juce::StringArray& arguments) const;

    juce::File getFolder() const { return folder; }

    /** What Ardour's VST 2 scanner recorded of the plug-in in its cache: the
        VST2Info element of the one cache file, or nullptr. */
    std::unique_ptr<juce::XmlElement> scannedVst2Info() const;

private:
    /** Where the VST 2 plug-in is installed: ~/.vst. */
    juce::File vst2Folder() const;

    juce::File folder;
};

/** The two mono files Ardour writes for a stereo take or bounce, as one buffer. */
juce::AudioBuffer<float> readStereoPair (const juce::String& leftPath, const juce::String& rightPath);
