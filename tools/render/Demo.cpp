#include "Demo.h"

#include "DemoPhrase.h"
#include "DistinctFiles.h"
#include "NativeDescriptors.h"
#include "Quoted.h"
#include "RenderJob.h"
#include "WavFiles.h"

#include "engine/modes/ModeTable.h"

#include <cerrno>
#include <cstring>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <sys/stat.h>
#endif

namespace Demo
{
namespace
{
int parameterIndex (KestruneNebulastride& processor, const juce::String& name)
{
    for (int i = 0; i < processor.getNumParameters(); ++i)
        if (processor.getParameterName (i) == name)
            return i;

    jassertfalse;
    return -1;
}

/** Settings that let a mode be heard: echoes 450 ms apart (off the phrase's
    300 ms grid, so they fall between the notes), enough feedback for several
    repeats, half density so that they begin to fuse, and 40 % wet. */
RenderSettings settingsForMode (KestruneNebulastride& processor, int modeIndex)
{
    RenderSettings settings;
    settings.tailSeconds = longestTailSeconds;
    settings.ringOut = RenderSettings::RingOut { silenceDecibels, quietSeconds };

    const auto text = [&] (const char* name, const char* value) {
        ParameterAssignment assignment;
        assignment.kind = ParameterAssignment::Kind::displayText;
        assignment.parameterName = name;
        assignment.parameterIndex = parameterIndex (processor, name);
        assignment.text = value;
        settings.assignments.push_back (assignment);
    };

    ParameterAssignment mode;
    mode.kind = ParameterAssignment::Kind::normalizedValue;
    mode.parameterName = "Mode";
    mode.parameterIndex = parameterIndex (processor, "Mode");
    mode.normalizedValue = kestrune::modeHostValue (modeIndex);
    settings.assignments.push_back (mode);

    text ("Mix", "40");
    text ("Delay_Ms", "450");
    text ("Feedback", "60");
    text ("Density", "50");
    return settings;
}
/** Creates a folder and the folders above it that are missing. */
juce::Result createFolders (const NativePaths::Path& folder)
{
#if JUCE_WINDOWS
    const auto attributes = ::GetFileAttributesW (folder.c_str());

    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? juce::Result::ok() : juce::Result::fail ("it is a file");

    if (const auto parent = NativePaths::folderOf (folder); parent != folder)
        if (auto created = createFolders (parent); created.failed())
            return created;

    if (! ::CreateDirectoryW (folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return juce::Result::fail (NativeDescriptors::windowsReason (::GetLastError()));
#else
    struct stat status
    {};

    if (::stat (folder.c_str(), &status) == 0)
        return S_ISDIR (status.st_mode) ? juce::Result::ok() : juce::Result::fail ("it is a file");

    if (const auto parent = NativePaths::folderOf (folder); parent != folder)
        if (auto created = createFolders (parent); created.failed())
            return created;

    if (::mkdir (folder.c_str(), 0777) != 0 && errno != EEXIST)
        return juce::Result::fail (std::strerror (errno));
#endif

    return juce::Result::ok();
}

/** The demo's files in the folder: dry.wav, then one per mode. */
std::vector<NativePaths::Path> demoFiles (const NativePaths::Path& folder)
{
    std::vector<NativePaths::Path> files { NativePaths::childOf (folder, "dry.wav") };

    for (int modeIndex = 0; modeIndex < kestrune::numModes; ++modeIndex)
        files.push_back (NativePaths::childOf (folder, fileNameForMode (modeIndex).toRawUTF8()));

    return files;
}

/** Where each of the demo's files goes, every one checked to be a file of
    its own. */
juce::Result findPlaces (const std::vector<NativePaths::Path>& files, std::vector<OutputPlaces::Place>& places)
{
    std::vector<DistinctFiles::File> outputs;

    for (const auto& file : files)
    {
        OutputPlaces::Place place;

        if (auto resolved = OutputPlaces::resolve (file, place); resolved.failed())
            return resolved;

        outputs.push_back (DistinctFiles::output ("the demo's file", place));
        places.push_back (place);
    }

    return DistinctFiles::check ({}, outputs);
}
} // namespace

juce::String fileNameForMode (int modeIndex)
{
    return juce::String (kestrune::modeTable[modeIndex].name).toLowerCase().replaceCharacter (' ', '-') + ".wav";
}

juce::Result run (const NativePaths::Path& given, const std::function<void (const NativePaths::Path&)>& onFileWritten)
{
    const auto folder = NativePaths::absolute (given);

    if (auto created = createFolders (folder); created.failed())
        return juce::Result::fail ("cannot create the folder " + quotedPath (folder) + ": " + created.getErrorMessage());

    const auto files = demoFiles (folder);
    std::vector<OutputPlaces::Place> places;

    if (auto found = findPlaces (files, places); found.failed())
        return found;

    const auto& dryPlace = places.front();

    if (auto written = WavFiles::writeBuffer (dryPlace, makeDemoPhrase (sampleRate), sampleRate); written.failed())
        return written;

    if (onFileWritten)
        onFileWritten (files.front());

    for (int modeIndex = 0; modeIndex < kestrune::numModes; ++modeIndex)
    {
        KestruneNebulastride processor;
        const auto& wetPlace = places[(size_t) modeIndex + 1];
        InputFiles::Opened dry;

        if (auto opened = InputFiles::open (dryPlace.path, dry); opened.failed())
            return opened;

        if (auto rendered = renderFile (processor, dry, wetPlace, settingsForMode (processor, modeIndex), {}); rendered.failed())
            return rendered;

        if (onFileWritten)
            onFileWritten (files[(size_t) modeIndex + 1]);
    }

    return juce::Result::ok();
}
} // namespace Demo
