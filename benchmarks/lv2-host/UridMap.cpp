/*
 * Numbers URIs as they are first asked for and turns the numbers back; the LV2 callbacks have no
 * captures and reach the table through their handle.
 */
#include "UridMap.h"

UridMap::UridMap()
{
    mapData.handle = this;
    mapData.map = [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); };
    unmapData.handle = this;
    unmapData.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid) { return static_cast<UridMap*> (handle)->unmap (urid); };
}

LV2_URID UridMap::map (const char* uri)
{
    // With two URIs stored, a new one gets 3 and lands in uris[2], which is where unmap() looks.
    const auto [place, isNew] = numbers.try_emplace (uri, static_cast<LV2_URID> (uris.size() + 1));

    if (isNew)
        uris.push_back (uri);

    return place->second;
}

const char* UridMap::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}
