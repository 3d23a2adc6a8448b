// Preset files: ".kpreset", one "KestruneNebulastride" element as UTF-8 XML.

#include "presets/PresetFiles.h"

#include "core/KestruneNebulastride.h"
#include "core/SettingsFileRead.h"
#include "core/SettingsFileWrite.h"
#include "core/UntrustedXml.h"
#include "presets/PresetElement.h"

void loadPresetFile (KestruneNebulastride& processor, const juce::File& presetFile)
{
    // Only a regular file of at most a mebibyte is read, without waiting: a
    // named pipe in a preset folder would otherwise hold the message thread
    // (and the host's window) until some program writes to it.
    juce::MemoryBlock contents;

    if (kestrune::settingsfile::readRegularFile (presetFile, contents).failed())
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
    // CR LF line ends, lines wrapped at 60 characters.  The user's earlier
    // preset of that name is replaced only by a file proven complete.
    const auto text = createPresetElement (processor)->toString().toStdString();

    if (kestrune::settingsfile::replaceWithData (presetFile, text.data(), text.size()).failed())
        return false;

    processor.takeSettingsAsPreset();
    return true;
}
