#pragma once

#include "BenchCommandLine.h"
#include "Lv2World.h"
#include "UridMap.h"

#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

/** A value for a control input port. */
struct ControlValue
{
    uint32_t portIndex = 0;
    float value = 0.0f;
};

/** A value for a patch parameter, sent as a patch:Set message; the atom
    type is the parameter's own (its rdfs:range). */
struct ParameterValue
{
    enum class Type
    {
        floatValue,
        doubleValue,
        intValue,
        longValue,
        boolValue
    };

    LV2_URID property = 0;
    Type type = Type::floatValue;
    double value = 0.0;
};

/** The settings of one entry, each found as a control port or a parameter. */
struct PluginSettings
{
    std::vector<ControlValue> controls;
    std::vector<ParameterValue> parameters;
};

/** Finds where each setting goes: a control input port with that symbol
    first, else the one patch:writable parameter whose URI, or the part of it
    after the last ':', '/' or '#', is that name. (Plug-ins made with JUCE
    have no control ports for their parameters: they take them only so.)

    A name that matches nothing, or several parameters, a value outside the
    declared range, or a fraction for a whole-number parameter is a
    BenchError that says what the plug-in has. */
PluginSettings findPluginSettings (const Lv2World& world, const LilvPlugin& plugin,
                                   const std::vector<Setting>& settings, UridMap& urids);
