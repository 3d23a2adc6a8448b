#pragma once

#include "DescriptorOutputStream.h"
#include "OutputPlaces.h"
#include "ReplacementFile.h"

#include <functional>
#include <optional>

/** One output on its way to its place (OutputPlaces.h).

    A file is written under a hidden temporary name beside it, which a
    signal removes, and renamed over it by commit() only once proven
    (ReplacementFile.h): an output that fails or is abandoned half way
    leaves the earlier file as it was and no partial one.  A stream (a pipe,
    a character device, standard output) is written straight into, and what
    was written stays written.  Every write's result is checked either way
    (DescriptorOutputStream.h).
*/
class PendingOutput
{
public:
    explicit PendingOutput (const OutputPlaces::Place& place);
    ~PendingOutput();

    /** Whether the output could be opened; if not, why, in one line. */
    juce::Result getOpenResult() const { return openResult; }

    /** Valid only while getOpenResult() is ok and before commit(). */
    juce::OutputStream& getStream() { return *stream; }

    /** Whether what was written can be gone back over (a header completed):
        true for a file, false for a stream. */
    bool canGoBack() const { return place.kind == OutputPlaces::Place::Kind::file; }

    /** How messages name the place. */
    juce::String describe() const { return place.describe(); }

    /** Ends the writing; for a file, proves it, runs checkContents (if
        given) on its open descriptor and renames it into place only if all
        of that passes.  The reason if a write failed, the proof or the
        check did, or the rename. */
    juce::Result commit (const std::function<juce::Result (int descriptor)>& checkContents = {});

    /** Why a write failed, or nothing. */
    juce::String writeError() const;

private:
    const OutputPlaces::Place place;
    std::optional<ReplacementFile> replacement;
    NativeDescriptors::Owned streamDescriptor;
    std::unique_ptr<DescriptorOutputStream> stream;
    juce::Result openResult { juce::Result::ok() };

    JUCE_DECLARE_NON_COPYABLE (PendingOutput)
};

/** Writes a whole block of bytes to a place. */
juce::Result writeWhole (const OutputPlaces::Place& place, const void* data, size_t size);
