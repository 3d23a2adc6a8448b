#include "RenderJob.h"

#include "WavFiles.h"

#include <cmath>
#include <filesystem>

namespace
{
/** True when both names lead to the same file: the same path once symbolic
    links and "..", or a second hard link to it. */
bool isSameFile (const juce::File& a, const juce::File& b)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path pathA (a.getFullPathName().toStdString()), pathB (b.getFullPathName().toStdString());

    if (fs::exists (pathA, error) && fs::exists (pathB, error) && fs::equivalent (pathA, pathB, error))
        return true;

    const auto canonicalA = fs::weakly_canonical (pathA, error);
    const auto canonicalB = fs::weakly_canonical (pathB, error);
    return ! error && canonicalA == canonicalB;
}
} // namespace

juce::Result renderFile (KestruneNebulastride& processor,
                         const juce::File& input,
                         const juce::File& output,
                         const RenderSettings& settings,
                         const ProgressCallback& progress)
{
    if (isSameFile (input, output))
        return juce::Result::fail ("the output '" + output.getFullPathName() + "' is the input file");

    std::unique_ptr<juce::AudioFormatReader> reader;

    if (auto opened = WavFiles::openInput (input, reader); opened.failed())
        return opened;

    const auto tailSamples = (juce::int64) std::llround (settings.tailSeconds * reader->sampleRate);

    WavFiles::AtomicOutput destination (output, reader->sampleRate, 2);

    if (destination.getOpenResult().failed())
        return destination.getOpenResult();

    auto rendered = renderThroughProcessor (processor, *reader, destination.getWriter(), tailSamples, settings, progress);

    if (rendered.failed())
        return rendered;

    return destination.commit (reader->lengthInSamples + tailSamples);
}
