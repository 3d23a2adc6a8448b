#pragma once

#include <juce_core/juce_core.h>

namespace kestrune
{
/** The system's own words for an error code, without a line end: errno's
    on Linux ("No space left on device"), GetLastError()'s on Windows
    ("There is not enough space on the disk."). */
juce::String systemErrorText (unsigned long code);
} // namespace kestrune
