// Preset files: ".kpreset", one "KestruneNebulastride" element as UTF-8 XML.

#include "presets/PresetFiles.h"

#include "core/KestruneNebulastride.h"
#include "core/UntrustedXml.h"
#include "presets/PresetElement.h"

namespace
{
// A preset is well under a kilobyte; a file far larger than that is not one,
// and is not read into memory to find out.
constexpr juce::int64 maxPresetFileSize = 1 << 20;
} // namespace

void loadPresetFile (KestruneNebulastride& processor, const juce::File& presetFile)
{
    juce::MemoryBlock contents;

    if (! presetFile.existsAsFile() || presetFile.getSize() > maxPresetFileSize || ! presetFile.loadFileAsData (contents))
        return;

    if (const auto element = kestrune::xml::parseUntrustedUtf8 (contents.getData(), contents.getSize()))
        processor.applyPreset (*element, true);
}

bool savePresetFile (KestruneNebulastride& processor, const juce::File& presetFile)
{
    // The write ends by renaming over the target, which would replace an
    // empty folder of that name.
    if (presetFile.isDirectory() || presetFile.getFullPathName().isEmpty())
        return false;

    // The framework's default text format is the file format: its header,
    // CR LF line ends, lines wrapped at 60 characters.  It writes a temporary
    // file and moves it over the target only when complete.
    if (! createPresetElement (processor)->writeTo (presetFile))
        return false;

    processor.takeSettingsAsPreset();
    return true;
}
