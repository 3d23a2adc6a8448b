#include "HostFeatures.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdarg>
#include <cstdio>

namespace
{
int printLog (LV2_Log_Handle, LV2_URID, const char* format, va_list arguments)
{
    std::fputs ("[plug-in log] ", stderr);
    return std::vfprintf (stderr, format, arguments);
}

int printLogLine (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    const auto written = printLog (handle, type, format, arguments);
    va_end (arguments);
    return written;
}
} // namespace

HostFeatures::HostFeatures (UridMap& urids_, double sampleRate_, uint32_t blockLength_)
    : urids (urids_),
      blockLength (static_cast<int32_t> (blockLength_)),
      sampleRate (static_cast<float> (sampleRate_))
{
    const auto intType = urids.map (LV2_ATOM__Int);
    const auto option = [&] (const char* key, const void* value, uint32_t size, LV2_URID type) { return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, urids.map (key), size, type, value }; };

    // Every block is the same length: the least, the most and the usual one.
    options = { option (LV2_BUF_SIZE__minBlockLength, &blockLength, sizeof (int32_t), intType),
                option (LV2_BUF_SIZE__maxBlockLength, &blockLength, sizeof (int32_t), intType),
                option (LV2_BUF_SIZE__nominalBlockLength, &blockLength, sizeof (int32_t), intType),
                option (LV2_BUF_SIZE__sequenceSize, &sequenceSize, sizeof (int32_t), intType),
                option (LV2_PARAMETERS__sampleRate, &sampleRate, sizeof (float), urids.map (LV2_ATOM__Float)),
                LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    log = { nullptr, printLogLine, printLog };

    mapFeature = { LV2_URID__map, urids.mapFeature() };
    unmapFeature = { LV2_URID__unmap, urids.unmapFeature() };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    logFeature = { LV2_LOG__log, &log };
    boundedBlockFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    fixedBlockFeature = { LV2_BUF_SIZE__fixedBlockLength, nullptr };
    powerOf2BlockFeature = { LV2_BUF_SIZE__powerOf2BlockLength, nullptr };

    shared = { &mapFeature, &unmapFeature, &optionsFeature, &logFeature, &boundedBlockFeature, &fixedBlockFeature };

    if ((blockLength_ & (blockLength_ - 1)) == 0)
        shared.push_back (&powerOf2BlockFeature);
}

std::vector<const LV2_Feature*> HostFeatures::forInstance (const LV2_Feature& workerSchedule) const
{
    auto list = shared;
    list.push_back (&workerSchedule);
    list.push_back (nullptr);
    return list;
}

bool HostFeatures::provides (const std::string& featureUri) const
{
    if (featureUri == LV2_WORKER__schedule)
        return true;

    for (const auto* feature : shared)
        if (featureUri == feature->URI)
            return true;

    // Promises a plug-in may ask of its host that need nothing from it.
    return featureUri == LV2_CORE__hardRTCapable || featureUri == LV2_CORE_PREFIX "isLive";
}
