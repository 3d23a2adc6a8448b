#pragma once

#include <juce_core/juce_core.h>

class KestruneNebulastride;

// Preset files: ".kpreset" files in the preset folders (presetFolder in
// presets/PresetFolders.h), each one preset element as UTF-8 XML.  Loading
// applies the element as KestruneNebulastride::applyPreset describes; a file
// that is not a preset of ours changes nothing.

/** Applies a preset file, then lets the delay take its new time at once.
    Only a regular file of at most 1 MiB is read, and never waited for. */
void loadPresetFile (KestruneNebulastride&, const juce::File& presetFile);

/** Writes the parameters and preset name as a preset file (UTF-8 XML with
    the framework's header, CR LF, lines wrapped at 60 characters),
    replacing any file there once the new one is written in full
    (core/SettingsFileWrite.h).  False if the file could not be written; an
    earlier file of that name is then as it was. */
bool savePresetFile (KestruneNebulastride&, const juce::File& presetFile);
