#pragma once

#include "NativePaths.h"

#include <juce_core/juce_core.h>

/** A file name or path in single quotes, as every message of the renderer
    names files: 'path/to/file.wav'. */
inline juce::String quoted (const juce::String& name)
{
    return "'" + name + "'";
}

inline juce::String quoted (const juce::File& file)
{
    return quoted (file.getFullPathName());
}

/** A name as the system has it, quoted, bytes that are no text escaped
    (NativePaths::display). */
inline juce::String quotedPath (const NativePaths::Path& path)
{
    return quoted (NativePaths::display (path));
}
