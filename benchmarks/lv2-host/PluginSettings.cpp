#include "PluginSettings.h"

#include "BenchError.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace
{
std::string afterLastSeparator (const std::string& uri)
{
    const auto last = uri.find_last_of (":/#");
    return last == std::string::npos ? uri : uri.substr (last + 1);
}

std::string pluginUri (const LilvPlugin& plugin)
{
    return lilv_node_as_uri (lilv_plugin_get_uri (&plugin));
}

std::string numberText (double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

/** A BenchError if value lies outside [minimum, maximum], where they are given. */
void checkRange (const Setting& setting, const LilvNode* minimum, const LilvNode* maximum, const LilvPlugin& plugin)
{
    const auto low = minimum != nullptr ? static_cast<double> (lilv_node_as_float (minimum)) : -HUGE_VAL;
    const auto high = maximum != nullptr ? static_cast<double> (lilv_node_as_float (maximum)) : HUGE_VAL;

    if (setting.value < low || setting.value > high)
        throw BenchError ("<" + pluginUri (plugin) + ">: " + setting.name + "=" + numberText (setting.value)
                          + " is outside its range, " + numberText (low) + " to " + numberText (high));
}

/** The control input port with this symbol, or null. */
const LilvPort* controlInput (const Lv2World& world, const LilvPlugin& plugin, const std::string& symbol)
{
    const Lv2World::Node symbolNode (lilv_new_string (world.world(), symbol.c_str()));
    const auto* port = lilv_plugin_get_port_by_symbol (&plugin, symbolNode.get());

    if (port != nullptr && lilv_port_is_a (&plugin, port, world.controlPort.get())
        && lilv_port_is_a (&plugin, port, world.inputPort.get()))
        return port;

    return nullptr;
}

ControlValue controlValue (const LilvPlugin& plugin, const LilvPort& port, const Setting& setting)
{
    LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
    lilv_port_get_range (&plugin, &port, &defaultValue, &minimum, &maximum);
    const Lv2World::Node freedOnReturn[] = { Lv2World::Node (defaultValue), Lv2World::Node (minimum), Lv2World::Node (maximum) };

    checkRange (setting, minimum, maximum, plugin);
    return { lilv_port_get_index (&plugin, &port), static_cast<float> (setting.value) };
}

/** The plug-in's writable parameters, as URIs. Asked of the plug-in rather
    than of the world: lilv reads a plug-in's data files only when the
    plug-in itself is first asked something, and the parameters' own
    descriptions (range, type) are in those files too. */
std::vector<std::string> writableParameters (const Lv2World& world, const LilvPlugin& plugin)
{
    std::vector<std::string> uris;
    auto* nodes = lilv_plugin_get_value (&plugin, world.writable.get());

    LILV_FOREACH (nodes, i, nodes)
        uris.push_back (lilv_node_as_uri (lilv_nodes_get (nodes, i)));

    lilv_nodes_free (nodes);
    return uris;
}

ParameterValue::Type parameterType (const Lv2World& world, const LilvNode& parameter, const Setting& setting)
{
    const Lv2World::Node range (lilv_world_get (world.world(), &parameter, world.range.get(), nullptr));
    const std::string type = range != nullptr ? lilv_node_as_string (range.get()) : LV2_ATOM__Float;

    if (type == LV2_ATOM__Float)
        return ParameterValue::Type::floatValue;

    if (type == LV2_ATOM__Double)
        return ParameterValue::Type::doubleValue;

    if (type != LV2_ATOM__Int && type != LV2_ATOM__Long && type != LV2_ATOM__Bool)
        throw BenchError ("parameter " + setting.name + " takes values of type <" + type + ">, which this host cannot send");

    if (setting.value != std::floor (setting.value))
        throw BenchError ("parameter " + setting.name + " takes whole numbers, not " + numberText (setting.value));

    return type == LV2_ATOM__Int  ? ParameterValue::Type::intValue
         : type == LV2_ATOM__Long ? ParameterValue::Type::longValue
                                  : ParameterValue::Type::boolValue;
}

ParameterValue parameterValue (const Lv2World& world, const LilvPlugin& plugin, const std::string& uri,
                               const Setting& setting, UridMap& urids)
{
    const auto parameter = world.uri (uri.c_str());
    const Lv2World::Node minimum (lilv_world_get (world.world(), parameter.get(), world.minimum.get(), nullptr));
    const Lv2World::Node maximum (lilv_world_get (world.world(), parameter.get(), world.maximum.get(), nullptr));

    checkRange (setting, minimum.get(), maximum.get(), plugin);
    return { urids.map (uri.c_str()), parameterType (world, *parameter, setting), setting.value };
}

/** What the plug-in takes, for the error that says a name is not among them. */
std::string settingNames (const Lv2World& world, const LilvPlugin& plugin, const std::vector<std::string>& parameters)
{
    std::string ports, names;

    for (uint32_t i = 0; i < lilv_plugin_get_num_ports (&plugin); ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (&plugin, i);

        if (lilv_port_is_a (&plugin, port, world.controlPort.get()) && lilv_port_is_a (&plugin, port, world.inputPort.get()))
            ports += std::string (ports.empty() ? "" : ", ") + lilv_node_as_string (lilv_port_get_symbol (&plugin, port));
    }

    std::vector<std::string> parameterNames;

    for (const auto& uri : parameters)
        parameterNames.push_back (afterLastSeparator (uri));

    std::sort (parameterNames.begin(), parameterNames.end()); // lilv lists them in no particular order

    for (const auto& name : parameterNames)
        names += (names.empty() ? "" : ", ") + name;

    return "control ports: " + (ports.empty() ? std::string ("none") : ports)
         + "; parameters: " + (names.empty() ? std::string ("none") : names);
}
} // namespace

PluginSettings findPluginSettings (const Lv2World& world, const LilvPlugin& plugin,
                                   const std::vector<Setting>& settings, UridMap& urids)
{
    PluginSettings found;

    if (settings.empty())
        return found;

    const auto parameters = writableParameters (world, plugin);

    for (const auto& setting : settings)
    {
        if (const auto* port = controlInput (world, plugin, setting.name))
        {
            found.controls.push_back (controlValue (plugin, *port, setting));
            continue;
        }

        std::vector<std::string> matches;

        for (const auto& uri : parameters)
            if (uri == setting.name || afterLastSeparator (uri) == setting.name)
                matches.push_back (uri);

        if (matches.empty())
            throw BenchError ("<" + pluginUri (plugin) + "> has no control port or parameter named '" + setting.name
                              + "' (" + settingNames (world, plugin, parameters) + ")");

        if (matches.size() > 1)
            throw BenchError ("'" + setting.name + "' names several parameters of <" + pluginUri (plugin) + ">: <"
                              + matches[0] + "> and <" + matches[1] + ">; give the whole URI");

        found.parameters.push_back (parameterValue (world, plugin, matches.front(), setting, urids));
    }

    return found;
}
