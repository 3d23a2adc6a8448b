#include "engine/DelaySyncTable.h"

#include "engine/WholeNumbers.h"

#include <algorithm>
#include <iterator>

namespace kestrune
{
const SyncKind syncKindTable[] = {
    { "Msec", "", 0.0f, 1.0f },
    { "Note", "", 4.0f, 1.0f },
    { "Dotted", ".", 6.0f, 1.0f },
    { "Triplet", "T", 8.0f, 3.0f },
};

const int numSyncKinds = static_cast<int> (std::size (syncKindTable));

const NoteValue noteValueTable[] = {
    { "1/64", 1.0f / 64.0f },
    { "1/32", 1.0f / 32.0f },
    { "1/16", 1.0f / 16.0f },
    { "1/8", 1.0f / 8.0f },
    { "1/4", 1.0f / 4.0f },
    { "2/4", 1.0f / 2.0f },
    { "4/4", 1.0f },
};

const int numNoteValues = static_cast<int> (std::size (noteValueTable));

const SyncKind& syncKindAt (int kindIndex) noexcept
{
    return syncKindTable[std::clamp (kindIndex, 0, numSyncKinds - 1)];
}

const SyncKind& syncKindOf (float delaySyncValue) noexcept
{
    return syncKindAt (choiceIndexOf (delaySyncValue, 1));
}

const NoteValue& noteValueAt (int noteIndex) noexcept
{
    return noteValueTable[std::clamp (noteIndex, 0, numNoteValues - 1)];
}

const NoteValue& noteValueOf (float delayNoteValue) noexcept
{
    return noteValueAt (choiceIndexOf (delayNoteValue, 0));
}
} // namespace kestrune
