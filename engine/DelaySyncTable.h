#pragma once

namespace kestrune
{
/** How the delay time is set: in milliseconds (Delay_Ms), or as a note
    value at the host's tempo, straight, dotted or triplet.  The DelaySync
    parameter's choice k = kind index + 1 picks row k - 1; choice 0 and
    everything below it read as the first row, everything above the table as
    the last. */
struct SyncKind
{
    const char* name;       // the sync box's item and the parameter's text
    const char* noteSuffix; // what DelayNote's text carries after the note: "." dotted, "T" triplet
    /** A whole note of this kind lasts wholeNoteBeats / wholeNoteDivisor
        beats (4, dotted 6, triplet 8/3).  Kept as a fraction because the
        delay is worked out as ... * wholeNoteBeats / wholeNoteDivisor in
        that order: a rounded 8/3 would move triplet delays by an ulp.  Zero
        for the kind that does not follow the tempo. */
    float wholeNoteBeats;
    float wholeNoteDivisor;

    bool followsTempo() const noexcept { return wholeNoteBeats > 0.0f; }
};

/** One note value of the DelayNote parameter: choice j picks row j. */
struct NoteValue
{
    const char* name; // "1/64" .. "4/4", before the sync kind's suffix
    float wholeNotes; // its length in whole notes
};

extern const SyncKind syncKindTable[];
extern const int numSyncKinds;
extern const NoteValue noteValueTable[];
extern const int numNoteValues;

/** The row of a sync kind index, and of a DelaySync value (real units). */
const SyncKind& syncKindAt (int kindIndex) noexcept;
const SyncKind& syncKindOf (float delaySyncValue) noexcept;

/** The row of a note index, and of a DelayNote value (real units). */
const NoteValue& noteValueAt (int noteIndex) noexcept;
const NoteValue& noteValueOf (float delayNoteValue) noexcept;

/** DelaySync spans the choices 0..4: sync kind k is the host value
    (k + 1) / 4.  DelayNote spans 0..7: note j is the host value j / 7 (7
    itself reads as the last note, 4/4). */
constexpr int syncChoiceRange = 4;
constexpr int noteChoiceRange = 7;

constexpr float syncKindHostValue (int kindIndex) noexcept
{
    return static_cast<float> (kindIndex + 1) / static_cast<float> (syncChoiceRange);
}

constexpr float noteValueHostValue (int noteIndex) noexcept
{
    return static_cast<float> (noteIndex) / static_cast<float> (noteChoiceRange);
}
} // namespace kestrune
