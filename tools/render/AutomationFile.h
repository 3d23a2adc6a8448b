#pragma once

#include "NativePaths.h"
#include "RenderSettings.h"

#include "core/SettingsFileRead.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** The file of --automate: read whole before anything is rendered, from a
    regular file of at most maxSize only (SettingsFileRead.h), so that a
    named pipe or a device named by mistake is refused at once, and checked
    line by line (AutomationText.h). */
namespace AutomationFile
{
/** Some 200 000 changes: far more than a render needs, small enough to be
    read whole. */
constexpr juce::int64 maxSize = 4 << 20;

/** Reads the file at an absolute path into settings.automation (and its
    name, as messages give it, into settings.automationFileName); a tempo
    change is taken only if settings.bpm starts the transport.  If it cannot,
    says why in one line that names the file and, for what a line holds, the
    line. */
juce::Result read (const NativePaths::Path& absolutePath, const std::vector<std::string>& parameterNames,
                   RenderSettings& settings, kestrune::settingsfile::FileIdentity& identity);
} // namespace AutomationFile
