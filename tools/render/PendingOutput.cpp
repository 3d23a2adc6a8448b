/*
 * Opens one output place, takes its bytes through a stream, and finishes it. The constructor takes
 * one of three routes, a replacement for a file, the process's standard output, or an existing
 * pipe or device opened by path, and ends with either a stream or a failed openResult. commit()
 * reads the stream's error and length before it closes a descriptor or lets the replacement take
 * the file's place. writeWhole() runs that sequence for one block.
 */
#include "PendingOutput.h"

#include "Quoted.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

#if JUCE_WINDOWS
 #include <io.h>
#else
 #include <unistd.h>
#endif

PendingOutput::PendingOutput (const OutputPlaces::Place& where)
    : place (where)
{
    if (place.kind == OutputPlaces::Place::Kind::file)
    {
        replacement.emplace (place.path);

        // On failure the stream stays null, so callers must look at getOpenResult() before
        // getStream().
        if (const auto opened = replacement->getOpenResult(); opened.failed())
            openResult = juce::Result::fail ("cannot write in the folder of " + describe() + ": " + opened.getErrorMessage());
        else
            stream = std::make_unique<DescriptorOutputStream> (replacement->getDescriptor(), false, true);

        return;
    }

    if (place.isStandardOutput)
    {
#if JUCE_WINDOWS
        // Windows' C library would turn every byte 10 into 13 10.
        ::_setmode (::_fileno (stdout), _O_BINARY);
#endif
        stream = std::make_unique<DescriptorOutputStream> (::fileno (stdout), false, false);
        return;
    }

#if JUCE_WINDOWS
    openResult = juce::Result::fail ("cannot write " + describe() + " here");
#else
    // No O_CREAT, no O_TRUNC: the pipe or device is there and is written
    // into as it is.  A pipe without a reader waits here for one.
    streamDescriptor = NativeDescriptors::Owned (::open (place.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));

    if (! streamDescriptor.isOpen())
        openResult = juce::Result::fail ("cannot write " + describe() + ": " + NativeDescriptors::lastError());
    else
        stream = std::make_unique<DescriptorOutputStream> (streamDescriptor.get(), false, false);
#endif
}

PendingOutput::~PendingOutput() = default;

juce::String PendingOutput::writeError() const
{
    return stream != nullptr ? stream->getError() : juce::String();
}

juce::Result PendingOutput::commit (const std::function<juce::Result (int)>& checkContents)
{
    if (openResult.failed())
        return openResult;

    const auto writingFailed = [this] (const juce::String& reason) {
        return juce::Result::fail ("writing " + describe() + " failed (" + reason + ")");
    };

    // The error text lives in the stream, so it has to be read before the reset below;
    // writeError() is empty afterwards.
    if (const auto error = writeError(); error.isNotEmpty())
    {
        if (replacement)
            replacement->discard();

        return writingFailed (error);
    }

    // The length, too, must be taken first. The reset leaves no stream behind, so commit() can run
    // only once.
    const auto length = stream->getLength();
    stream.reset();

    // checkContents is not called on this path.
    if (! replacement)
        return streamDescriptor.close() ? juce::Result::ok() : writingFailed (NativeDescriptors::lastError());

    return replacement->replaceTarget (length, describe(), checkContents, place.replaceReadOnly);
}

juce::Result writeWhole (const OutputPlaces::Place& place, const void* data, size_t size)
{
    PendingOutput output (place);

    if (output.getOpenResult().failed())
        return output.getOpenResult();

    // The result of write() need not be looked at here: the stream keeps its error, and commit()
    // returns it.
    output.getStream().write (data, size);
    return output.commit();
}
