#include "AutomationFile.h"

#include "AutomationText.h"
#include "Quoted.h"

namespace AutomationFile
{
juce::Result read (const NativePaths::Path& path, const std::vector<std::string>& parameterNames, RenderSettings& settings,
                   kestrune::settingsfile::FileIdentity& identity)
{
    namespace settingsfile = kestrune::settingsfile;
    juce::MemoryBlock bytes;

    if (auto read = settingsfile::readRegularFile (path, maxSize, bytes, identity); read.failed())
        return juce::Result::fail ("cannot read the automation " + quotedPath (path) + ": " + read.getErrorMessage());

    const auto* text = static_cast<const char*> (bytes.getData());
    auto parsed = AutomationText::parse (bytes.isEmpty() ? std::string() : std::string (text, text + bytes.getSize()),
                                         parameterNames, settings.bpm.has_value());

    if (! parsed.ok())
    {
        const auto where = parsed.errorLine > 0 ? ", line " + juce::String (parsed.errorLine) + ": " : juce::String (" ");
        return juce::Result::fail (quotedPath (path) + where + juce::String (parsed.error));
    }

    settings.automation = std::move (parsed.changes);
    settings.automationFileName = NativePaths::display (path).toStdString();
    return juce::Result::ok();
}
} // namespace AutomationFile
