#pragma once

#include "editor/EditorLayout.h"
#include "engine/ParameterSlot.h"

/** Everything the editor decides about one parameter's knob, one row per
    parameter in index order.

    Every parameter gets a knob and a value label, so that the listeners can
    find any of them by index; a knob whose place is not shown keeps empty
    bounds (the sync box and the Clear button edit theirs, Mode has its box,
    the reserved ones are unused). */
namespace kestrune
{
struct KnobRow
{
    int parameterIndex;

    /** The name above the knob, in the editor's own short words ("Rate").
        nullptr where no name label exists: Mix has the lock button there. */
    const char* nameLabel;

    /** What a screen reader calls the knob: the words a musician would say. */
    const char* accessibleName;

    /** What the hint area says while the mouse is over the knob; empty where
        the knob has no hint of its own. Mix's hint says whether the mix is
        locked, so the editor's mix lock writes it (hints::mixTooltip). */
    const char* hint;

    /** Name, knob and value rectangles; DelayNote and Delay_Ms share one. */
    layout::KnobPlace place;

    /** Whether a value can be typed into the value label. Width's cannot. */
    bool valueTypable;
};

extern const KnobRow knobTable[numParameters];

/** The row of a parameter index, which must be below numParameters. */
inline const KnobRow& knobRow (int parameterIndex) noexcept { return knobTable[parameterIndex]; }
} // namespace kestrune
