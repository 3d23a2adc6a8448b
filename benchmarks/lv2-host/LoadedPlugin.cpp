#include "LoadedPlugin.h"

#include "BenchError.h"
#include "PatchMessages.h"

#include <lv2/worker/worker.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool hasDesignation (const Lv2World& world, const LilvPlugin& plugin, const LilvPort& port, const LilvNode& designation)
{
    auto* values = lilv_port_get_value (&plugin, &port, world.designation.get());
    bool found = false;

    LILV_FOREACH (nodes, i, values)
        found = found || lilv_node_equals (lilv_nodes_get (values, i), &designation);

    lilv_nodes_free (values);
    return found;
}

uint32_t atomCapacity (const Lv2World& world, const LilvPlugin& plugin, const LilvPort& port)
{
    const Lv2World::Node minimumSize (lilv_port_get (&plugin, &port, world.minimumSize.get()));
    const auto asked = minimumSize != nullptr && lilv_node_is_int (minimumSize.get()) ? lilv_node_as_int (minimumSize.get()) : 0;
    return std::max (HostFeatures::atomBufferBytes, static_cast<uint32_t> (std::max (asked, 0)));
}

/** A BenchError naming the first feature the plug-in requires and this host lacks. */
void checkRequiredFeatures (const LilvPlugin& plugin, const HostFeatures& features, const std::string& name)
{
    auto* required = lilv_plugin_get_required_features (&plugin);
    std::string missing;

    LILV_FOREACH (nodes, i, required)
    {
        const std::string feature = lilv_node_as_uri (lilv_nodes_get (required, i));

        if (missing.empty() && ! features.provides (feature))
            missing = feature;
    }

    lilv_nodes_free (required);

    if (! missing.empty())
        throw BenchError (name + " requires the LV2 feature <" + missing + ">, which this host does not provide");
}

std::string nameOf (const LilvPlugin& plugin)
{
    const Lv2World::Node name (lilv_plugin_get_name (&plugin));
    return name != nullptr ? lilv_node_as_string (name.get()) : lilv_node_as_uri (lilv_plugin_get_uri (&plugin));
}
} // namespace

LoadedPlugin::LoadedPlugin (const Lv2World& world, const LilvPlugin& plugin, const PluginSettings& settings,
                            const HostFeatures& features, double sampleRate, uint32_t blockLength_)
    : pluginName (nameOf (plugin)),
      pluginUri (lilv_node_as_uri (lilv_plugin_get_uri (&plugin))),
      blockLength (blockLength_),
      map (*features.urids.mapFeature()),
      sequenceType (features.urids.map (LV2_ATOM__Sequence)),
      chunkType (features.urids.map (LV2_ATOM__Chunk)),
      silence (blockLength_, 0.0f),
      scratch (blockLength_, 0.0f),
      pendingParameters (settings.parameters)
{
    checkRequiredFeatures (plugin, features, pluginName);
    findPorts (world, plugin);

    for (const auto& setting : settings.controls)
        controls[setting.portIndex] = setting.value;

    if (! pendingParameters.empty() && controlAtomInput < 0)
        throw BenchError (pluginName + " has parameters but no atom input to send them on");

    const auto featureList = features.forInstance (worker.scheduleFeature());
    instance.reset (lilv_plugin_instantiate (&plugin, sampleRate, featureList.data()));

    if (instance == nullptr)
        throw BenchError (pluginName + " <" + pluginUri + "> refused to start (its instantiate() returned nothing)");

    const auto* descriptor = lilv_instance_get_descriptor (instance.get());
    const auto* workerInterface = descriptor->extension_data != nullptr
                                    ? static_cast<const LV2_Worker_Interface*> (descriptor->extension_data (LV2_WORKER__interface))
                                    : nullptr;
    worker.attach (workerInterface, lilv_instance_get_handle (instance.get()));

    connectPorts();
    lilv_instance_activate (instance.get());
}

LoadedPlugin::~LoadedPlugin()
{
    if (instance != nullptr)
        lilv_instance_deactivate (instance.get());
}

void LoadedPlugin::findPorts (const Lv2World& world, const LilvPlugin& plugin)
{
    const auto portCount = lilv_plugin_get_num_ports (&plugin);
    std::vector<float> minimums (portCount), maximums (portCount), defaults (portCount);
    lilv_plugin_get_port_ranges_float (&plugin, minimums.data(), maximums.data(), defaults.data());
    controls.assign (portCount, 0.0f);

    for (uint32_t i = 0; i < portCount; ++i)
    {
        const auto& port = *lilv_plugin_get_port_by_index (&plugin, i);
        const auto is = [&] (const Lv2World::Node& kind) { return lilv_port_is_a (&plugin, &port, kind.get()); };
        const auto isInput = is (world.inputPort);

        if (is (world.audioPort))
        {
            (isInput ? audioInputs : audioOutputs).push_back (i);
        }
        else if (is (world.controlPort))
        {
            controlPorts.push_back (i);
            controls[i] = ! std::isnan (defaults[i]) ? defaults[i] : ! std::isnan (minimums[i]) ? minimums[i]
                                                                                                : 0.0f;

            if (hasDesignation (world, plugin, port, *world.enabledDesignation))
                controls[i] = 1.0f;

            if (hasDesignation (world, plugin, port, *world.freeWheelingDesignation))
                controls[i] = 0.0f;
        }
        else if (is (world.cvPort))
        {
            (isInput ? cvInputs : cvOutputs).push_back (i);
        }
        else if (is (world.atomPort))
        {
            AtomBuffer buffer;
            buffer.portIndex = i;
            buffer.isInput = isInput;
            buffer.capacity = atomCapacity (world, plugin, port);
            buffer.storage.assign ((buffer.capacity + 7) / 8, 0);

            if (isInput && (controlAtomInput < 0 || hasDesignation (world, plugin, port, *world.controlDesignation)))
                controlAtomInput = static_cast<int> (atoms.size());

            atoms.push_back (std::move (buffer));
        }
        else if (lilv_port_has_property (&plugin, &port, world.connectionOptional.get()))
        {
            absentPorts.push_back (i);
        }
        else
        {
            throw BenchError (pluginName + ": port '" + lilv_node_as_string (lilv_port_get_symbol (&plugin, &port))
                              + "' is of a kind this host cannot connect");
        }
    }

    if (audioInputs.empty() || audioOutputs.empty())
        throw BenchError (pluginName + " is no audio effect: it has " + std::to_string (audioInputs.size())
                          + " audio inputs and " + std::to_string (audioOutputs.size()) + " audio outputs");

    inputs.assign (std::min<std::size_t> (audioInputs.size(), 2), std::vector<float> (blockLength, 0.0f));
    outputs.assign (std::min<std::size_t> (audioOutputs.size(), 2), std::vector<float> (blockLength, 0.0f));
}

void LoadedPlugin::connectPorts()
{
    auto* handle = instance.get();

    for (std::size_t k = 0; k < audioInputs.size(); ++k)
        lilv_instance_connect_port (handle, audioInputs[k], k < inputs.size() ? inputs[k].data() : silence.data());

    for (std::size_t k = 0; k < audioOutputs.size(); ++k)
        lilv_instance_connect_port (handle, audioOutputs[k], k < outputs.size() ? outputs[k].data() : scratch.data());

    for (auto i : controlPorts)
        lilv_instance_connect_port (handle, i, &controls[i]);

    for (auto i : cvInputs)
        lilv_instance_connect_port (handle, i, silence.data());

    for (auto i : cvOutputs)
        lilv_instance_connect_port (handle, i, scratch.data());

    for (auto& atom : atoms)
        lilv_instance_connect_port (handle, atom.portIndex, atom.storage.data());

    for (auto i : absentPorts)
        lilv_instance_connect_port (handle, i, nullptr);
}

void LoadedPlugin::resetAtomBuffers()
{
    for (auto& atom : atoms)
    {
        auto& sequence = atom.sequence();

        if (atom.isInput)
        {
            sequence.atom.type = sequenceType;
            sequence.atom.size = sizeof (LV2_Atom_Sequence_Body);
            sequence.body = { 0, 0 };
        }
        else
        {
            sequence.atom.type = chunkType;
            sequence.atom.size = atom.capacity - static_cast<uint32_t> (sizeof (LV2_Atom));
        }
    }
}

void LoadedPlugin::run (const float* left, const float* right)
{
    std::memcpy (inputs[0].data(), left, blockLength * sizeof (float));

    if (inputs.size() > 1)
        std::memcpy (inputs[1].data(), right, blockLength * sizeof (float));

    resetAtomBuffers();

    if (! pendingParameters.empty())
    {
        auto& target = atoms[static_cast<std::size_t> (controlAtomInput)];
        if (! writePatchSets (target.sequence(), target.capacity, pendingParameters, map))
            throw BenchError (pluginName + ": the parameter settings do not fit in one atom buffer");

        pendingParameters.clear();
    }

    lilv_instance_run (instance.get(), blockLength);
    workSeconds += worker.afterRun();
}

const float* LoadedPlugin::output (int channel) const
{
    return outputs[std::min (static_cast<std::size_t> (channel), outputs.size() - 1)].data();
}
