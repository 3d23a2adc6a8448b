// The built VST 2 shared object as the smallest host sees it: opened with the
// dynamic loader, its entry point called with a host callback of a few lines,
// and every field and answer that identifies the plug-in read straight from
// the interface, with no framework in between.

#include "PluginLocations.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace Vst2

namespace
{
using EntryPoint = Vst2::AEffect*(VSTCALLBACK*) (Vst2::audioMasterCallback);

/** The host side: tells its interface version, which the plug-in asks
    before it creates anything, and knows nothing else. */
Vst2::VstIntPtr VSTCALLBACK tinyHost (Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? kVstVersion : 0;
}

struct Library
{
    const juce::String path = pluginUnderTest().vst2Binary.getFullPathName();
    void* handle = dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ~Library()
    {
        if (handle != nullptr)
            dlclose (handle);
    }
};

/** One instance from the entry point, opened as a host opens it and closed
    with effClose, which also frees it. */
class Effect
{
public:
    explicit Effect (EntryPoint entry) : effect (entry (tinyHost))
    {
        if (effect != nullptr)
            dispatch (Vst2::effOpen);
    }

    ~Effect()
    {
        if (effect != nullptr)
            dispatch (Vst2::effClose);
    }

    Vst2::VstIntPtr dispatch (Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0, Vst2::VstIntPtr value = 0, void* ptr = nullptr)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, 0.0f);
    }

    /** The text an opcode writes into the host's buffer. */
    std::string text (Vst2::VstInt32 opcode)
    {
        char buffer[256] = {};
        dispatch (opcode, 0, 0, buffer);
        return buffer;
    }

    Vst2::AEffect* const effect;
};

class Vst2EntryPoint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (library.handle, nullptr) << "the dynamic loader refuses " << library.path << ": " << dlerror();
        entry = reinterpret_cast<EntryPoint> (dlsym (library.handle, "VSTPluginMain"));
        ASSERT_NE (entry, nullptr) << "no VSTPluginMain in " << library.path;
    }

    Library library;
    EntryPoint entry = nullptr;
};
} // namespace

TEST_F (Vst2EntryPoint, TheLibraryIsNamedAsTheProduct)
{
    EXPECT_EQ (pluginUnderTest().vst2Binary.getFileName(), "KestruneNebulastride.so");

    // Older hosts look for "main" rather than VSTPluginMain.
    EXPECT_NE (dlsym (library.handle, "main"), nullptr);
}

TEST_F (Vst2EntryPoint, IdentifiesItselfAsAStereoEffectWithAnEditorAndChunkState)
{
    Effect plugin (entry);
    ASSERT_NE (plugin.effect, nullptr) << "VSTPluginMain returned no effect";
    const auto& effect = *plugin.effect;

    EXPECT_EQ (effect.magic, Vst2::kEffectMagic);
    EXPECT_EQ (effect.uniqueID, 0x6E426C73) << "'nBls'";
    EXPECT_EQ (effect.version, KESTRUNE_VERSION_CODE) << KESTRUNE_VERSION;
    EXPECT_EQ (effect.numParams, 18);
    EXPECT_EQ (effect.numPrograms, 1) << "the wrapper reports one program for a plug-in with none";
    EXPECT_EQ (effect.numInputs, 2);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_EQ (effect.initialDelay, 0);
    EXPECT_EQ (effect.flags, Vst2::effFlagsHasEditor | Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks);
    EXPECT_NE (effect.processReplacing, nullptr);
    EXPECT_NE (effect.setParameter, nullptr);
    EXPECT_NE (effect.getParameter, nullptr);

    EXPECT_EQ (plugin.text (Vst2::effGetVendorString), "Kestrune DSP, LLC");
    EXPECT_EQ (plugin.text (Vst2::effGetEffectName), "KestruneNebulastride");
    EXPECT_EQ (plugin.text (Vst2::effGetProductString), "KestruneNebulastride");
    EXPECT_EQ (plugin.dispatch (Vst2::effGetPlugCategory), Vst2::kPlugCategEffect);
    EXPECT_EQ (plugin.dispatch (Vst2::effGetVendorVersion), 0x10000);
    EXPECT_EQ (plugin.dispatch (Vst2::effGetVstVersion), kVstVersion);
}

TEST_F (Vst2EntryPoint, StateTravelsAsOneChunkIntoAFreshInstance)
{
    // Mix, Feedback and Width: indexes 0, 6 and 8.
    struct Value
    {
        Vst2::VstInt32 index;
        float normalized;
    };
    const Value values[] = { { 0, 0.3f }, { 6, 0.65f }, { 8, 0.25f } };

    juce::MemoryBlock chunk;
    {
        Effect source (entry);
        ASSERT_NE (source.effect, nullptr);

        for (const auto& value : values)
            source.effect->setParameter (source.effect, value.index, value.normalized);

        void* data = nullptr;
        const auto size = source.dispatch (Vst2::effGetChunk, 0, 0, &data);
        ASSERT_GT (size, 0);
        ASSERT_NE (data, nullptr);
        chunk.append (data, (size_t) size);
    }

    Effect restored (entry);
    ASSERT_NE (restored.effect, nullptr);
    EXPECT_EQ (restored.effect->getParameter (restored.effect, 0), 0.5f) << "a fresh instance starts at Mix's default";

    restored.dispatch (Vst2::effSetChunk, 0, (Vst2::VstIntPtr) chunk.getSize(), chunk.getData());

    for (const auto& value : values)
        EXPECT_EQ (restored.effect->getParameter (restored.effect, value.index), value.normalized) << "index " << value.index;

    // The restored instance hands the same state on again.
    void* data = nullptr;
    const auto size = restored.dispatch (Vst2::effGetChunk, 0, 0, &data);
    ASSERT_EQ ((size_t) size, chunk.getSize());
    EXPECT_EQ (juce::MemoryBlock (data, (size_t) size), chunk);
}
