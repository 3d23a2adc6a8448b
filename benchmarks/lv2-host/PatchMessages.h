#pragma once

#include "PluginSettings.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

/** Writes an atom:Sequence into buffer (capacity bytes, header included)
    holding one patch:Set per parameter, all at frame 0: how a host sets a
    plug-in's patch parameters. No patch:subject: the message is for the
    plug-in that reads it. Returns false if they do not fit. */
bool writePatchSets (LV2_Atom_Sequence& buffer, uint32_t capacity, const std::vector<ParameterValue>& parameters,
                     LV2_URID_Map& map);
