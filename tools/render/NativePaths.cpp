/*
 * Carries file names between the command line, the system and the messages. On Windows the wide
 * arguments become WTF-8 strings, which fromArgument turns back into UTF-16; elsewhere the
 * argument's bytes already are the name. Only display makes text of a name, and since it escapes
 * what has no valid text, its result is for reading, not for opening a file. absolute asks the
 * system for the current folder or the full name, while folderOf, nameOf and childOf only cut and
 * join strings at separators.
 */
#include "NativePaths.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shellapi.h>
#else
 #include <cerrno>
 #include <unistd.h>
#endif

namespace NativePaths
{
namespace
{
void appendEscaped (std::string& text, unsigned int byte)
{
    static const char digits[] = "0123456789abcdef";
    text += "\\x";
    text += digits[(byte >> 4) & 15];
    text += digits[byte & 15];
}

bool isControl (juce::uint32 codePoint)
{
    return codePoint < 0x20 || codePoint == 0x7f;
}

#if JUCE_WINDOWS
// The lead byte tells how many bytes follow, and each of those carries six bits. Surrogates are
// not refused, which toWtf8 relies on: 0xd800 takes the three-byte branch and becomes ed a0 80.
void appendUtf8 (std::string& text, juce::uint32 codePoint)
{
    if (codePoint < 0x80)
    {
        text += (char) codePoint;
    }
    else if (codePoint < 0x800)
    {
        text += (char) (0xc0 | (codePoint >> 6));
        text += (char) (0x80 | (codePoint & 0x3f));
    }
    else if (codePoint < 0x10000)
    {
        text += (char) (0xe0 | (codePoint >> 12));
        text += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        text += (char) (0x80 | (codePoint & 0x3f));
    }
    else
    {
        text += (char) (0xf0 | (codePoint >> 18));
        text += (char) (0x80 | ((codePoint >> 12) & 0x3f));
        text += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        text += (char) (0x80 | (codePoint & 0x3f));
    }
}

bool isHighSurrogate (juce::uint32 unit) { return unit >= 0xd800 && unit < 0xdc00; }
bool isLowSurrogate (juce::uint32 unit) { return unit >= 0xdc00 && unit < 0xe000; }

/** UTF-16 as UTF-8, an unpaired surrogate encoded as if it were a code
    point (WTF-8), so that every Windows name comes back unchanged. */
std::string toWtf8 (const wchar_t* wide, size_t length)
{
    std::string text;

    for (size_t i = 0; i < length; ++i)
    {
        auto unit = (juce::uint32) (juce::uint16) wide[i];

        // A pair is joined only if its low half really follows; ++i then skips that half, which
        // would otherwise be encoded again. For d83d de00 the sum is 0x10000 + 0xf400 + 0x200 =
        // 0x1f600.
        if (isHighSurrogate (unit) && i + 1 < length && isLowSurrogate ((juce::uint16) wide[i + 1]))
            unit = 0x10000 + ((unit - 0xd800) << 10) + ((juce::uint32) (juce::uint16) wide[++i] - 0xdc00);

        appendUtf8 (text, unit);
    }

    return text;
}

std::wstring fromWtf8 (const std::string& text)
{
    std::wstring wide;

    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];
        // The number of bytes after the lead. 4 marks a byte that cannot start a sequence (0x80 to
        // 0xbf, or 0xf8 and above), which the test of extra < 4 below then rejects.
        const size_t extra = lead < 0x80 ? 0 : lead >= 0xf8 ? 4
                                         : lead >= 0xf0     ? 3
                                         : lead >= 0xe0     ? 2
                                         : lead >= 0xc0     ? 1
                                                            : 4;
        auto codePoint = (juce::uint32) (extra == 0 ? lead : lead & (0x3fu >> extra));
        bool complete = extra < 4 && i + extra < text.size();

        for (size_t k = 1; complete && k <= extra; ++k)
        {
            const auto next = (unsigned char) text[i + k];
            complete = (next & 0xc0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        // Only our own conversion makes these arguments; anything else
        // that slipped in becomes the replacement character.
        if (! complete)
        {
            wide += (wchar_t) 0xfffd;
            // Only one byte is passed over, so that a valid sequence right after the bad byte is
            // still read.
            ++i;
            continue;
        }

        i += extra + 1;

        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            wide += (wchar_t) (0xd800 + (codePoint >> 10));
            wide += (wchar_t) (0xdc00 + (codePoint & 0x3ff));
        }
        else
        {
            wide += (wchar_t) codePoint;
        }
    }

    return wide;
}
#else
/** The length of the well-formed UTF-8 sequence at `bytes`, 0 if there is
    none (a stray byte, an overlong form, a surrogate, beyond U+10FFFF). */
size_t validSequenceAt (const std::string& bytes, size_t at)
{
    const auto lead = (unsigned char) bytes[at];
    // Past the end this yields 0, which is no continuation byte and lies outside each range tested
    // below, so a sequence cut short is refused without a length check of its own.
    const auto byte = [&] (size_t k) { return at + k < bytes.size() ? (unsigned char) bytes[at + k] : 0u; };
    const auto isContinuation = [&] (size_t k) { return (byte (k) & 0xc0) == 0x80; };

    if (lead < 0x80)
        return 1;

    if (lead >= 0xc2 && lead <= 0xdf)
        return isContinuation (1) ? 2 : 0;

    if (lead >= 0xe0 && lead <= 0xef)
    {
        // After e0 the second byte must be at least a0, or two bytes would have been enough; after
        // ed it must be at most 9f, since ed a0 80 would be the surrogate d800.
        const auto second = byte (1);
        const auto secondFits = lead == 0xe0 ? second >= 0xa0 && second <= 0xbf
                              : lead == 0xed ? second >= 0x80 && second <= 0x9f
                                             : isContinuation (1);
        return secondFits && isContinuation (2) ? 3 : 0;
    }

    if (lead >= 0xf0 && lead <= 0xf4)
    {
        const auto second = byte (1);
        const auto secondFits = lead == 0xf0 ? second >= 0x90 && second <= 0xbf
                              : lead == 0xf4 ? second >= 0x80 && second <= 0x8f
                                             : isContinuation (1);
        return secondFits && isContinuation (2) && isContinuation (3) ? 4 : 0;
    }

    return 0;
}
#endif
} // namespace

Path fromArgument (const std::string& argument)
{
#if JUCE_WINDOWS
    return fromWtf8 (argument);
#else
    return argument;
#endif
}

Path fromFile (const juce::File& file)
{
    return kestrune::settingsfile::nativePathOf (file);
}

#if JUCE_WINDOWS
std::vector<std::string> wideCommandLineArguments()
{
    std::vector<std::string> arguments;
    int count = 0;

    // The array and its strings are one block, released by a single LocalFree once toWtf8 has
    // copied them. If Windows cannot split the line, the list stays empty.
    if (auto** wide = ::CommandLineToArgvW (::GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            arguments.push_back (toWtf8 (wide[i], std::wcslen (wide[i])));

        ::LocalFree (wide);
    }

    return arguments;
}
#endif

juce::String display (const Path& path)
{
    std::string text;

#if JUCE_WINDOWS
    for (size_t i = 0; i < path.size(); ++i)
    {
        auto unit = (juce::uint32) (juce::uint16) path[i];

        if (isHighSurrogate (unit) && i + 1 < path.size() && isLowSurrogate ((juce::uint16) path[i + 1]))
        {
            appendUtf8 (text, 0x10000 + ((unit - 0xd800) << 10) + ((juce::uint32) (juce::uint16) path[++i] - 0xdc00));
        }
        else if (isHighSurrogate (unit) || isLowSurrogate (unit))
        {
            text += juce::String::formatted ("\\u%04x", (unsigned int) unit).toStdString();
        }
        else if (isControl (unit))
        {
            appendEscaped (text, unit);
        }
        else
        {
            appendUtf8 (text, unit);
        }
    }
#else
    for (size_t i = 0; i < path.size();)
    {
        const auto length = validSequenceAt (path, i);

        // A bad byte is escaped alone and reading resumes at the next one: 61 ff 62 shows as
        // a\xffb.
        if (length == 0 || (length == 1 && isControl ((unsigned char) path[i])))
        {
            appendEscaped (text, (unsigned char) path[i]);
            ++i;
        }
        else
        {
            text.append (path, i, length);
            i += length;
        }
    }
#endif

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

Path absolute (const Path& path)
{
    if (path.empty())
        return path;

#if JUCE_WINDOWS
    // Windows resolves "." and ".." in the name itself, before any file
    // system sees it; the full name is what every call would use.
    const auto needed = ::GetFullPathNameW (path.c_str(), 0, nullptr, nullptr);

    if (needed == 0)
        return path;

    std::wstring full (needed, L'\0');
    // The first call counted the terminating null, a successful second one does not, so a length
    // below needed means success. Otherwise the name no longer fits or the call failed, and the
    // path is returned as given.
    const auto length = ::GetFullPathNameW (path.c_str(), needed, full.data(), nullptr);
    full.resize (length < needed ? length : 0);
    return full.empty() ? path : full;
#else
    if (path[0] == '/')
        return path;

    std::string folder (256, '\0');

    while (::getcwd (folder.data(), folder.size()) == nullptr)
    {
        if (errno != ERANGE)
            return path;

        folder.resize (folder.size() * 2);
    }

    folder.resize (std::char_traits<char>::length (folder.c_str()));

    auto relative = path;

    // Drops each leading ./ with any further slashes: .//a and ././a both become a. A bare ./
    // leaves nothing, so the result ends in a slash and nameOf finds an empty name.
    while (relative.rfind ("./", 0) == 0)
        relative.erase (0, relative.find_first_not_of ('/', 1));

    return folder + (folder.back() == '/' ? "" : "/") + relative;
#endif
}

namespace
{
size_t lastSeparator (const Path& path)
{
#if JUCE_WINDOWS
    return path.find_last_of (L"\\/");
#else
    return path.find_last_of ('/');
#endif
}
} // namespace

Path folderOf (const Path& path)
{
    const auto separator = lastSeparator (path);

    if (separator == Path::npos)
        return Path (1, '.');

#if JUCE_WINDOWS
    // "C:\x": the folder is "C:\", which names the drive's root.
    if (separator == 2 && path.size() > 2 && path[1] == L':')
        return path.substr (0, 3);
#endif

    // A separator at the very start is kept, because the folder of /a is / and not an empty name;
    // /a/b gives /a.
    return separator == 0 ? path.substr (0, 1) : path.substr (0, separator);
}

Path nameOf (const Path& path)
{
    const auto separator = lastSeparator (path);
    return separator == Path::npos ? path : path.substr (separator + 1);
}

// An empty folder gets no separator, which would turn a relative name into one from the root.
// Windows widens the name character by character, which is right for ASCII alone.
Path childOf (const Path& folder, const char* asciiName)
{
    auto child = folder;

#if JUCE_WINDOWS
    if (! child.empty() && child.back() != L'\\' && child.back() != L'/')
        child += L'\\';

    for (const auto* c = asciiName; *c != 0; ++c)
        child += (wchar_t) *c;
#else
    if (! child.empty() && child.back() != '/')
        child += '/';

    child += asciiName;
#endif

    return child;
}
} // namespace NativePaths
