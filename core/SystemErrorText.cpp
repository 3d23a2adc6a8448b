/*
 * Turns a numeric system error code into readable text, through FormatMessageW on Windows and
 * strerror elsewhere.
 */
#include "core/SystemErrorText.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cstring>
#endif

namespace kestrune
{
juce::String systemErrorText (unsigned long code)
{
#if JUCE_WINDOWS
    wchar_t* text = nullptr;
    const auto length = ::FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, (DWORD) code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    // The String copies the text, so the buffer FormatMessageW allocated can be freed afterwards;
    // a zero length falls back to the bare number.
    juce::String reason = length > 0 ? juce::String (text, (size_t) length).trim() : "Windows error " + juce::String ((juce::int64) code);
    ::LocalFree (text);
    return reason;
#else
    return std::strerror ((int) code);
#endif
}
} // namespace kestrune
