#pragma once

#include "HostFeatures.h"
#include "Lv2World.h"
#include "PluginSettings.h"
#include "SynchronousWorker.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One running instance of an LV2 plug-in, every port connected, driven a
    block at a time.

    The first two audio inputs take the left and right input (a mono plug-in
    takes the left), further ones silence; the first two audio outputs are
    the ones read. Control inputs start at their declared defaults (enabled
    on, free-wheeling off), then take the entry's settings; control outputs
    and CV ports get buffers of their own. Atom ports get buffers of at
    least HostFeatures::atomBufferBytes, reset before every block: inputs to
    an empty sequence, outputs to a chunk of their whole capacity, which
    tells the plug-in how much it may write (JUCE-made plug-ins crash if
    their output atom port is left unconnected). The patch parameters are
    sent once, in the first block, on the atom input designated for control
    (else the first atom input). */
class LoadedPlugin
{
public:
    /** Starts the plug-in; a BenchError says why it could not. */
    LoadedPlugin (const Lv2World& world, const LilvPlugin& plugin, const PluginSettings& settings,
                  const HostFeatures& features, double sampleRate, uint32_t blockLength);
    ~LoadedPlugin();
    LoadedPlugin (const LoadedPlugin&) = delete;
    LoadedPlugin& operator= (const LoadedPlugin&) = delete;

    /** Processes one block of left and right input. The first block sends
        the parameter settings; a BenchError if they do not fit. */
    void run (const float* left, const float* right);

    /** The last block's output: channel 0 or 1 (1 is 0 again for a mono plug-in). */
    const float* output (int channel) const;

    /** CPU seconds the calling thread has spent in the plug-in's worker
        work() so far: not audio-thread work, so left out of its figure. */
    double workerSeconds() const { return workSeconds; }

    const std::string& name() const { return pluginName; }

private:
    struct AtomBuffer
    {
        uint32_t portIndex = 0;
        bool isInput = false;
        std::vector<uint64_t> storage; // 64-bit words: atoms are 8-byte aligned
        uint32_t capacity = 0;         // bytes, header included

        LV2_Atom_Sequence& sequence() { return *reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
    };

    void findPorts (const Lv2World& world, const LilvPlugin& plugin);
    void connectPorts();
    void resetAtomBuffers();

    struct InstanceDeleter
    {
        void operator() (LilvInstance* instance) const { lilv_instance_free (instance); }
    };

    std::string pluginName, pluginUri;
    uint32_t blockLength;
    LV2_URID_Map& map;
    LV2_URID sequenceType, chunkType;
    SynchronousWorker worker;
    std::unique_ptr<LilvInstance, InstanceDeleter> instance;

    std::vector<float> controls; // one value per port index, read by the control ports
    std::vector<uint32_t> audioInputs, audioOutputs, controlPorts, cvInputs, cvOutputs, absentPorts;
    std::vector<AtomBuffer> atoms;
    int controlAtomInput = -1; // index into atoms, -1 if none
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float> silence, scratch;

    std::vector<ParameterValue> pendingParameters;
    double workSeconds = 0.0;
};
