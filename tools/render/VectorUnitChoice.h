#pragma once

#include "core/KestruneNebulastride.h"

/** The environment variable KESTRUNE_VECTOR_UNIT, when set, names the vector
    unit whose kernels the engine runs, as the kernels name themselves, in any
    case: "SSE2" (the plain loops, the only ones a build for another processor
    has), "AVX2" or "AVX-512".  Unset or empty, the engine takes the widest
    this processor supports.

    Every unit gives the same samples bit for bit; choosing one lets a render
    through one path be compared file by file with another, or with a build
    for another processor. */
namespace VectorUnitChoice
{
constexpr const char* variableName = "KESTRUNE_VECTOR_UNIT";

/** Puts the processor's engine on the unit the environment names; fails,
    naming the units there are, when that is no unit or one this processor
    cannot run. */
juce::Result apply (KestruneNebulastride& processor);
} // namespace VectorUnitChoice
