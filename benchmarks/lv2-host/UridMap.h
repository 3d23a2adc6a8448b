#pragma once

#include <lv2/urid/urid.h>

#include <deque>
#include <string>
#include <unordered_map>

/** The host's URI to number table (LV2's urid:map and urid:unmap): numbers
    from 1 up, in the order URIs are first asked for. */
class UridMap
{
public:
    UridMap();
    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const; // nullptr for a number never given out

    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::unordered_map<std::string, LV2_URID> numbers;
    std::deque<std::string> uris; // a deque: unmap hands out pointers into it, which must not move
    LV2_URID_Map mapData {};
    LV2_URID_Unmap unmapData {};
};
