// Preset files: ".kpreset", one "KestruneNebulastride" element as UTF-8 XML.

#include "core/KestruneNebulastride.h"

#include "core/UntrustedXml.h"

namespace
{
// A preset is well under a kilobyte; a file far larger than that is not one,
// and is not read into memory to find out.
constexpr juce::int64 maxPresetFileSize = 1 << 20;
} // namespace

void KestruneNebulastride::loadPresetFile (const juce::File& presetFile)
{
    juce::MemoryBlock contents;

    if (! presetFile.existsAsFile() || presetFile.getSize() > maxPresetFileSize || ! presetFile.loadFileAsData (contents))
        return;

    if (const auto element = kestrune::xml::parseUntrustedUtf8 (contents.getData(), contents.getSize()))
        applyPreset (*element, true);
}

bool KestruneNebulastride::savePresetFile (const juce::File& presetFile)
{
    // The write ends by renaming over the target, which would replace an
    // empty folder of that name.
    if (presetFile.isDirectory() || presetFile.getFullPathName().isEmpty())
        return false;

    // The framework's default text format is the file format: its header,
    // CR LF line ends, lines wrapped at 60 characters.  It writes a temporary
    // file and moves it over the target only when complete.
    if (! createPresetElement()->writeTo (presetFile))
        return false;

    takeSettingsAsPreset();
    return true;
}
