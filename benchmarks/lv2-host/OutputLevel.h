#pragma once

#include "LoadedPlugin.h"
#include "NoiseLoop.h"

#include <cstdint>

/** Runs blocks more of the noise through the plug-in, untimed, and returns
    the RMS level of its output over them (both channels), in dBFS: minus
    infinity for silence, NaN if any sample was not a finite number. What
    tells a plug-in that produced sound from one that took the time and
    wrote nothing. */
double outputLevelDb (LoadedPlugin& plugin, const NoiseLoop& noise, uint64_t blocks, uint32_t blockLength);
