#pragma once

#include "UridMap.h"

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/** What this host offers every plug-in it loads.

    Plug-ins made with the JUCE framework refuse to start (instantiate()
    returns null) without urid:map, buf-size:boundedBlockLength and
    options:options holding buf-size:maxBlockLength; DPF-made ones (the
    Dragonfly reverbs) want urid:map, options:options and worker:schedule.
    The block length is fixed for the whole measurement, so the host says
    so too (fixedBlockLength, and powerOf2BlockLength where it is one). */
class HostFeatures
{
public:
    HostFeatures (UridMap& urids, double sampleRate, uint32_t blockLength);
    HostFeatures (const HostFeatures&) = delete;
    HostFeatures& operator= (const HostFeatures&) = delete;

    /** The null-terminated feature list for one instance: the shared
        features and that instance's own worker:schedule. */
    std::vector<const LV2_Feature*> forInstance (const LV2_Feature& workerSchedule) const;

    /** Whether a plug-in that requires this feature can be given it. */
    bool provides (const std::string& featureUri) const;

    /** Every atom port's buffer holds at least this many bytes; the
        options tell plug-ins so (buf-size:sequenceSize). */
    static constexpr uint32_t atomBufferBytes = 65536;

    UridMap& urids;

private:
    int32_t blockLength;
    int32_t sequenceSize = static_cast<int32_t> (atomBufferBytes);
    float sampleRate;
    std::array<LV2_Options_Option, 6> options {};
    LV2_Log_Log log {};
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, logFeature {};
    LV2_Feature boundedBlockFeature {}, fixedBlockFeature {}, powerOf2BlockFeature {};
    std::vector<const LV2_Feature*> shared;
};
