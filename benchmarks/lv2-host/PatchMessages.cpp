#include "PatchMessages.h"

#include <lv2/atom/forge.h>
#include <lv2/patch/patch.h>


namespace
{
LV2_Atom_Forge_Ref forgeValue (LV2_Atom_Forge& forge, const ParameterValue& parameter)
{
    switch (parameter.type)
    {
        case ParameterValue::Type::doubleValue: return lv2_atom_forge_double (&forge, parameter.value);
        case ParameterValue::Type::intValue: return lv2_atom_forge_int (&forge, static_cast<int32_t> (parameter.value));
        case ParameterValue::Type::longValue: return lv2_atom_forge_long (&forge, static_cast<int64_t> (parameter.value));
        case ParameterValue::Type::boolValue: return lv2_atom_forge_bool (&forge, parameter.value != 0.0);
        case ParameterValue::Type::floatValue: break;
    }

    return lv2_atom_forge_float (&forge, static_cast<float> (parameter.value));
}
} // namespace

bool writePatchSets (LV2_Atom_Sequence& buffer, uint32_t capacity, const std::vector<ParameterValue>& parameters,
                     LV2_URID_Map& map)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &map);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (&buffer), capacity);

    const auto set = map.map (map.handle, LV2_PATCH__Set);
    const auto property = map.map (map.handle, LV2_PATCH__property);
    const auto value = map.map (map.handle, LV2_PATCH__value);

    LV2_Atom_Forge_Frame sequence, object;
    bool fits = lv2_atom_forge_sequence_head (&forge, &sequence, 0) != 0;

    for (const auto& parameter : parameters)
    {
        fits = fits && lv2_atom_forge_frame_time (&forge, 0) != 0
            && lv2_atom_forge_object (&forge, &object, 0, set) != 0
            && lv2_atom_forge_key (&forge, property) != 0
            && lv2_atom_forge_urid (&forge, parameter.property) != 0
            && lv2_atom_forge_key (&forge, value) != 0
            && forgeValue (forge, parameter) != 0;

        if (! fits)
            return false;

        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
    return fits;
}
