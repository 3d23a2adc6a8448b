#pragma once

#include "OutputPlaces.h"

#include "core/KestruneNebulastride.h"
#include "core/SettingsFileRead.h"

#include <vector>

/** The settings files the renderer reads and writes besides audio: saved
    state blocks, in the very form a host keeps in its project, and preset
    files, as the plug-in's preset menu reads and writes them.

    Both are read only from regular files of at most 1 MiB, as the plug-in
    reads presets (SettingsFileRead.h): a named pipe, /dev/zero or a
    recording named by mistake is refused at once, before anything is read
    into memory, and a preset the plug-in would skip is refused here too. */
namespace SettingsFiles
{
/** A settings file as read: its bytes, and which file they came from. */
struct ReadFile
{
    std::vector<char> bytes;
    kestrune::settingsfile::FileIdentity identity;
};

/** Reads a state block and checks that the processor would restore it (it
    unpacks to a "KestruneNebulastride" element); if not, says why in one line. */
juce::Result readState (const NativePaths::Path& absolutePath, ReadFile& state);

/** Writes the processor's state block to its place (PendingOutput.h): a
    file is replaced only once it is written in full. */
juce::Result writeState (KestruneNebulastride& processor, const OutputPlaces::Place& place);

/** Reads a preset file and checks that the processor would load it (a
    "KestruneNebulastride" element); if not, says why in one line. */
juce::Result readPreset (const NativePaths::Path& absolutePath, ReadFile& preset);

/** The processor's settings as a preset file's text, byte for byte what
    the plug-in's own savePresetFile writes. */
juce::String presetFileText (KestruneNebulastride& processor);

/** Writes the processor's settings as a preset file to its place, as
    writeState does.  The plug-in's savePresetFile writes only files, by
    renaming one over the target; the renderer also writes to pipes and
    devices, and follows links. */
juce::Result writePreset (KestruneNebulastride& processor, const OutputPlaces::Place& place);
} // namespace SettingsFiles
