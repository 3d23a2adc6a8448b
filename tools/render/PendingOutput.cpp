#include "PendingOutput.h"

#include "Quoted.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#if JUCE_WINDOWS
 #include <io.h>
#else
 #include <unistd.h>
#endif

namespace
{
#if JUCE_WINDOWS
int closeDescriptor (int descriptor) { return ::_close (descriptor); }
int writeDescriptor (int descriptor, const char* bytes, size_t size) { return ::_write (descriptor, bytes, (unsigned) std::min<size_t> (size, 1u << 30)); }
#else
int closeDescriptor (int descriptor) { return ::close (descriptor); }
ssize_t writeDescriptor (int descriptor, const char* bytes, size_t size) { return ::write (descriptor, bytes, size); }
#endif

/** Writes into an open file descriptor, front to back: a pipe or a device
    cannot seek, and nothing is buffered that a failure could hide. */
class DescriptorOutputStream : public juce::OutputStream
{
public:
    /** Closes the descriptor at the end if it owns it (not standard output). */
    DescriptorOutputStream (int fileDescriptor, bool ownsDescriptor)
        : descriptor (fileDescriptor), owns (ownsDescriptor)
    {
    }

    ~DescriptorOutputStream() override
    {
        if (owns)
            closeDescriptor (descriptor);
    }

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override { return newPosition == position; }
    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        auto* bytes = static_cast<const char*> (data);

        while (numBytes > 0 && error == 0)
        {
            const auto written = writeDescriptor (descriptor, bytes, numBytes);

            if (written < 0)
            {
                if (errno != EINTR)
                    error = errno;

                continue;
            }

            bytes += written;
            numBytes -= (size_t) written;
            position += written;
        }

        return error == 0;
    }

    /** Zero, or the errno of the write that failed. */
    int getError() const { return error; }

private:
    const int descriptor;
    const bool owns;
    juce::int64 position = 0;
    int error = 0;
};
} // namespace

PendingOutput::PendingOutput (const OutputPlaces::Place& where)
    : place (where)
{
    if (place.kind == OutputPlaces::Place::Kind::file)
    {
        // The path is chosen first and registered before the file exists.
        temporary.emplace (place.file, juce::TemporaryFile::useHiddenFile);
        removedOnInterrupt.emplace (temporary->getFile());
        auto file = std::make_unique<juce::FileOutputStream> (temporary->getFile());

        if (file->failedToOpen())
            openResult = juce::Result::fail ("cannot write in the folder of " + quoted (place.file) + ": "
                                             + file->getStatus().getErrorMessage());
        else
            stream = std::move (file);

        return;
    }

    if (place.isStandardOutput)
    {
#if JUCE_WINDOWS
        // Windows' C library would turn every byte 10 into 13 10.
        ::_setmode (::_fileno (stdout), _O_BINARY);
#endif
        stream = std::make_unique<DescriptorOutputStream> (::fileno (stdout), false);
        return;
    }

#if JUCE_WINDOWS
    openResult = juce::Result::fail ("cannot write " + place.describe() + " here");
#else

    // No O_CREAT, no O_TRUNC: the pipe or device is there and is written
    // into as it is.  A pipe without a reader waits here for one.
    const auto descriptor = ::open (place.file.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);

    if (descriptor < 0)
        openResult = juce::Result::fail ("cannot write " + place.describe() + ": " + juce::String (std::strerror (errno)));
    else
        stream = std::make_unique<DescriptorOutputStream> (descriptor, true);
#endif
}

PendingOutput::~PendingOutput() = default;

juce::String PendingOutput::writeError() const
{
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (stream.get()))
        return file->getStatus().getErrorMessage();

    if (auto* descriptor = dynamic_cast<DescriptorOutputStream*> (stream.get()); descriptor != nullptr && descriptor->getError() != 0)
        return std::strerror (descriptor->getError());

    return {};
}

juce::Result PendingOutput::commit (const std::function<juce::Result (const juce::File&)>& checkFile)
{
    if (openResult.failed())
        return openResult;

    stream->flush();

    if (const auto error = writeError(); error.isNotEmpty())
        return juce::Result::fail ("writing " + place.describe() + " failed (" + error + ")");

    stream.reset();

    if (! temporary)
        return juce::Result::ok();

    if (checkFile)
        if (auto checked = checkFile (temporary->getFile()); checked.failed())
            return checked;

    if (! temporary->overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot move the finished file to " + place.describe());

    return juce::Result::ok();
}

juce::Result writeWhole (const OutputPlaces::Place& place, const void* data, size_t size)
{
    PendingOutput output (place);

    if (output.getOpenResult().failed())
        return output.getOpenResult();

    output.getStream().write (data, size);

    // A disk that filled up as the last bytes went out shows in the size.
    return output.commit ([&] (const juce::File& written)
    {
        if (written.getSize() != (juce::int64) size)
            return juce::Result::fail ("writing " + output.describe() + " failed (is the disk full?)");

        return juce::Result::ok();
    });
}
