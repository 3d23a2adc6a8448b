#include "Lv2World.h"

#include "BenchError.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>

#include <cstdlib>

namespace
{
LilvWorld* loadedWorld()
{
    auto* world = lilv_world_new();
    lilv_world_load_all (world);
    return world;
}
} // namespace

Lv2World::Lv2World()
    : lilvWorld (loadedWorld()),
      audioPort (uri (LV2_CORE__AudioPort)),
      controlPort (uri (LV2_CORE__ControlPort)),
      atomPort (uri (LV2_ATOM__AtomPort)),
      cvPort (uri (LV2_CORE__CVPort)),
      inputPort (uri (LV2_CORE__InputPort)),
      outputPort (uri (LV2_CORE__OutputPort)),
      connectionOptional (uri (LV2_CORE__connectionOptional)),
      designation (uri (LV2_CORE__designation)),
      controlDesignation (uri (LV2_CORE__control)),
      enabledDesignation (uri (LV2_CORE__enabled)),
      freeWheelingDesignation (uri (LV2_CORE__freeWheeling)),
      minimumSize (uri (LV2_RESIZE_PORT__minimumSize)),
      writable (uri (LV2_PATCH__writable)),
      range (uri ("http://www.w3.org/2000/01/rdf-schema#range")),
      minimum (uri (LV2_CORE__minimum)),
      maximum (uri (LV2_CORE__maximum))
{
}

const LilvPlugin& Lv2World::plugin (const std::string& uriText) const
{
    const auto node = uri (uriText.c_str());
    const auto* found = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld.get()), node.get());

    if (found == nullptr)
    {
        const auto* path = std::getenv ("LV2_PATH");
        throw BenchError ("no LV2 plug-in has the URI <" + uriText + "> (LV2_PATH is "
                          + (path != nullptr ? std::string ("'") + path + "'" : std::string ("not set")) + "; lv2ls lists the URIs)");
    }

    return *found;
}
