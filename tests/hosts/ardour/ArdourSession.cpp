#include "ArdourSession.h"

#include "RendererRun.h"

namespace
{
/** Runs a command to its end, but for three minutes at most: a host that
    stops for good (as Ardour 7.3 did on loading a VST3 preset) then fails
    the test instead of holding it up.  Its exit code, and its output, stdout
    and stderr together. */
std::pair<int, juce::String> run (const juce::StringArray& command)
{
    // timeout(1) ends the whole process group, Ardour's helpers included,
    // so that the output pipe closes and the read below returns.  A command
    // that a signal ends (a crash) makes timeout end itself by that signal,
    // which the framework's exit code reads as 0: the shell around it turns
    // that into 128 + the signal's number, as a shell reports it.
    const juce::String limitSeconds ("180");
    juce::StringArray limited { "sh", "-c", "\"$@\"; exit $?", "sh", "timeout", "--kill-after=10", limitSeconds };
    limited.addArray (command);

    juce::ChildProcess process;

    if (! process.start (limited))
        return { -1, "cannot start " + command.joinIntoString (" ") };

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    const auto exitCode = (int) process.getExitCode();

    // 124: ended at the limit; 137: killed after ignoring that.  (A crash
    // gives 134, 139 and the like.)
    if (exitCode == 124 || exitCode == 137)
        output << "\n(still running after " << limitSeconds << " s: stopped)";

    return { exitCode, output };
}

/** Copies a bundle folder or a single module file, dated a minute back as
    an installed plug-in would be.

    Ardour trusts its VST3 and VST 2 scan caches only if they are newer than
    the module, comparing whole seconds, so a module copied and scanned within
    the same second would count as changed since its scan and be left out
    until the next rescan, which only its graphical interface offers. */
bool copyBundle (const juce::File& bundle, const juce::File& destinationFolder)
{
    const auto copy = destinationFolder.getChildFile (bundle.getFileName());

    if (! destinationFolder.createDirectory()
        || ! (bundle.isDirectory() ? bundle.copyDirectoryTo (copy) : bundle.copyFileTo (copy)))
        return false;

    const auto aMinuteAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);

    for (const auto& entry : juce::RangedDirectoryIterator (copy, true, "*", juce::File::findFilesAndDirectories))
        entry.getFile().setLastModificationTime (aMinuteAgo);

    return copy.setLastModificationTime (aMinuteAgo);
}
} // namespace

ArdourHome::ArdourHome()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("kestrune-ardour-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

ArdourHome::~ArdourHome()
{
    folder.deleteRecursively();
}

juce::String ArdourHome::installBuiltPlugins()
{
    if (juce::String (KESTRUNE_ARDOUR_LUA).isEmpty() || juce::String (KESTRUNE_ARDOUR_VST3_SCANNER).isEmpty()
        || juce::String (KESTRUNE_ARDOUR_VST2_SCANNER).isEmpty())
        return "ardour7-lua, ardour-vst3-scanner or ardour-vst-scanner was not found when the build was configured "
               "(scripts/install-deps.sh installs Debian's ardour package)";

    const juce::File vst3 (KESTRUNE_VST3_BUNDLE), vst2 (KESTRUNE_VST2_BINARY), lv2 (KESTRUNE_LV2_BUNDLE);

    if (! copyBundle (vst3, folder.getChildFile (".vst3")) || ! copyBundle (vst2, vst2Folder())
        || ! copyBundle (lv2, folder.getChildFile (".lv2")))
        return "cannot copy the built plug-ins into " + folder.getFullPathName();

    const std::pair<juce::String, juce::File> scans[] = {
        { KESTRUNE_ARDOUR_VST3_SCANNER, folder.getChildFile (".vst3").getChildFile (vst3.getFileName()) },
        { KESTRUNE_ARDOUR_VST2_SCANNER, vst2Folder().getChildFile (vst2.getFileName()) },
    };

    for (const auto& [scanner, module] : scans)
    {
        const auto scan = run ({ "env", "HOME=" + folder.getFullPathName(), "LD_LIBRARY_PATH=/usr/lib/ardour7",
                                 scanner, "--force", module.getFullPathName() });

        if (scan.first != 0)
            return juce::File (scanner).getFileName() + " failed (" + juce::String (scan.first) + "):\n" + scan.second;
    }

    return {};
}

std::unique_ptr<juce::XmlElement> ArdourHome::scannedVst2Info() const
{
    const auto caches = folder.getChildFile (".cache/ardour7/vst").findChildFiles (juce::File::findFiles, false, "*.v2i");

    if (caches.size() != 1)
        return nullptr;

    auto cache = juce::XmlDocument::parse (caches.getFirst());
    auto* info = cache != nullptr ? cache->getChildByName ("VST2Info") : nullptr;
    return info != nullptr ? std::make_unique<juce::XmlElement> (*info) : nullptr;
}

juce::File ArdourHome::vst2Folder() const
{
    return folder.getChildFile (".vst");
}

juce::String ArdourHome::installFactoryVst3Presets()
{
    const auto install = run ({ "env", "HOME=" + folder.getFullPathName(), KESTRUNE_VST3_PRESET_INSTALLER,
                                "--from", KESTRUNE_VST3_PRESETS });

    if (install.first != 0)
        return "install-vst3-presets.sh failed (" + juce::String (install.first) + "):\n" + install.second;

    return {};
}

ArdourHome::ScriptRun ArdourHome::runScript (const juce::String& scriptName, const juce::StringArray& arguments) const
{
    juce::StringArray command { "env", "HOME=" + folder.getFullPathName(), "LXVST_PATH=" + vst2Folder().getFullPathName(),
                                KESTRUNE_ARDOUR_LUA,
                                juce::File (KESTRUNE_ARDOUR_SCRIPTS).getChildFile (scriptName).getFullPathName() };
    command.addArray (arguments);

    ScriptRun result;
    std::tie (result.exitCode, result.output) = run (command);

    for (const auto& line : juce::StringArray::fromLines (result.output))
    {
        auto words = juce::StringArray::fromTokens (line, " \t", {});

        if (words.size() > 1)
        {
            const auto first = words[0];
            words.remove (0);
            result.lines.emplace (first, words);
        }
    }

    return result;
}

juce::AudioBuffer<float> readStereoPair (const juce::String& leftPath, const juce::String& rightPath)
{
    const auto left = readWav (juce::File (leftPath));
    const auto right = readWav (juce::File (rightPath));

    if (left.getNumChannels() != 1 || right.getNumChannels() != 1 || left.getNumSamples() != right.getNumSamples())
        return {};

    juce::AudioBuffer<float> stereo (2, left.getNumSamples());
    stereo.copyFrom (0, 0, left, 0, 0, left.getNumSamples());
    stereo.copyFrom (1, 0, right, 0, 0, right.getNumSamples());
    return stereo;
}
