/*
 * Puts /dev/null on whichever of descriptors 0 to 2 is closed, and keeps in one flag whether
 * descriptor 1 was among them, so that the answer outlives the repair.
 */
#include "StandardDescriptors.h"

#include <juce_core/juce_core.h>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace StandardDescriptors
{
namespace
{
bool outputWasClosed = false;
} // namespace

void reserve()
{
#if ! JUCE_WINDOWS
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
    {
        // EBADF is how fcntl reports a closed descriptor; one that is open is left as it is.
        if (::fcntl (descriptor, F_GETFD) >= 0 || errno != EBADF)
            continue;

        if (descriptor == 1)
            outputWasClosed = true;

        // The lowest free number is this one, as the ones below are open.
        const auto placeholder = ::open ("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);

        if (placeholder >= 0 && placeholder != descriptor)
        {
            ::dup2 (placeholder, descriptor);
            ::close (placeholder);
        }
    }
#endif
}

bool standardOutputWasClosed()
{
    return outputWasClosed;
}
} // namespace StandardDescriptors
