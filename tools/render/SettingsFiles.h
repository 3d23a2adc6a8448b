#pragma once

#include "core/KestruneNebulastride.h"

#include <vector>

/** The settings files the renderer reads and writes besides audio: saved
    state blocks, in the very form a host keeps in its project, and preset
    files, as the plug-in's preset menu reads and writes them. */
namespace SettingsFiles
{
/** Reads a state block and checks that the processor would restore it (it
    unpacks to a "KestruneNebulastride" element); if not, says why in one line. */
juce::Result readState (const juce::File& file, std::vector<char>& block);

/** Writes the processor's state block, replacing the file only once it is
    written in full. */
juce::Result writeState (KestruneNebulastride& processor, const juce::File& file);
/** Checks that the processor would load the file as a preset (a
    "KestruneNebulastride" element); if not, says why in one line. */
juce::Result checkPreset (const juce::File& file);

/** Writes the processor's settings as a preset file. */
juce::Result writePreset (KestruneNebulastride& processor, const juce::File& file);
} // namespace SettingsFiles
