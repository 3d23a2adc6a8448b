/*  Pins the VST 2 structures to the published binary layout, on whatever
    target compiles this file: a host built by anyone else reads these bytes
    at these offsets, so a layout that drifts (a member type that changes
    size, a packing option, a reordered field) fails the build instead of
    corrupting a host.

    The plug-in's VST 2 target compiles it on every platform it is built for,
    and a unit test compiles it for the targets this machine does not build
    (32-bit and 64-bit, Linux and both Windows ABIs). It includes the
    interface the way the framework does, inside a namespace, and uses no
    other header, so that it compiles for any target without its libraries.
*/
namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace Vst2

#if defined(_MSC_VER) && ! defined(__clang__)
 #include <cstddef>
 #define KESTRUNE_VST2_OFFSET(type, member) offsetof (type, member)
#else
 #define KESTRUNE_VST2_OFFSET(type, member) __builtin_offsetof(type, member)
#endif

namespace
{
constexpr bool is64Bit = sizeof (void*) == 8;

/** The expected figure: the first on 32-bit targets, the second on 64-bit. */
constexpr unsigned long bits (unsigned long on32, unsigned long on64) { return is64Bit ? on64 : on32; }

template <typename A, typename B> struct SameType
{
    static constexpr bool value = false;
};
template <typename A> struct SameType<A, A>
{
    static constexpr bool value = true;
};

using namespace Vst2;

static_assert (sizeof (void*) == 4 || sizeof (void*) == 8, "a 32-bit or 64-bit target");
static_assert (sizeof (VstInt32) == 4, "VstInt32 is 32 bits");
static_assert (sizeof (VstIntPtr) == sizeof (void*), "VstIntPtr is pointer-sized");
static_assert (sizeof (float) == 4 && sizeof (double) == 8 && sizeof (short) == 2, "IEEE single and double, 16-bit short");

// The effect: all 32-bit words and pointers, so it has no padding on 32-bit
// targets and 4 bytes after magic and after flags, and 4 more after ioRatio
// ending on a pointer boundary, on 64-bit ones.
static_assert (KESTRUNE_VST2_OFFSET (AEffect, magic) == 0, "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, dispatcher) == bits (4, 8), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, process) == bits (8, 16), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, setParameter) == bits (12, 24), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, getParameter) == bits (16, 32), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, numPrograms) == bits (20, 40), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, numParams) == bits (24, 44), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, numInputs) == bits (28, 48), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, numOutputs) == bits (32, 52), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, flags) == bits (36, 56), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, resvd1) == bits (40, 64), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, resvd2) == bits (44, 72), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, initialDelay) == bits (48, 80), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, ioRatio) == bits (60, 92), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, object) == bits (64, 96), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, user) == bits (68, 104), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, uniqueID) == bits (72, 112), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, version) == bits (76, 116), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, processReplacing) == bits (80, 120), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, processDoubleReplacing) == bits (84, 128), "AEffect");
static_assert (KESTRUNE_VST2_OFFSET (AEffect, future) == bits (88, 136), "AEffect");
static_assert (sizeof (AEffect) == bits (144, 192), "AEffect");

// The calling convention is part of every function pointer's type; on 32-bit
// Windows cdecl is one of several, so this pins it there.
#if defined(_WIN32)
static_assert (SameType<AEffectDispatcherProc, VstIntPtr (__cdecl*) (AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float)>::value, "cdecl dispatcher");
static_assert (SameType<audioMasterCallback, VstIntPtr (__cdecl*) (AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float)>::value, "cdecl host callback");
static_assert (SameType<AEffectProcessProc, void (__cdecl*) (AEffect*, float**, float**, VstInt32)>::value, "cdecl process");
static_assert (SameType<AEffectSetParameterProc, void (__cdecl*) (AEffect*, VstInt32, float)>::value, "cdecl setParameter");
#endif

static_assert (KESTRUNE_VST2_OFFSET (VstEvents, numEvents) == 0, "VstEvents");
static_assert (KESTRUNE_VST2_OFFSET (VstEvents, reserved) == bits (4, 8), "VstEvents");
static_assert (KESTRUNE_VST2_OFFSET (VstEvents, events) == bits (8, 16), "VstEvents");
static_assert (sizeof (VstEvents) == bits (16, 32), "VstEvents");

// Every event starts with the same four words and a short event is as large
// as the generic one.
static_assert (sizeof (VstEvent) == 32 && KESTRUNE_VST2_OFFSET (VstEvent, data) == 16, "VstEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiEvent, deltaFrames) == 8, "VstMidiEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiEvent, noteLength) == 16, "VstMidiEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiEvent, midiData) == 24, "VstMidiEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiEvent, detune) == 28, "VstMidiEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiEvent, reserved2) == 31, "VstMidiEvent");
static_assert (sizeof (VstMidiEvent) == 32, "VstMidiEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiSysexEvent, dumpBytes) == 16, "VstMidiSysexEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiSysexEvent, resvd1) == bits (20, 24), "VstMidiSysexEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiSysexEvent, sysexDump) == bits (24, 32), "VstMidiSysexEvent");
static_assert (KESTRUNE_VST2_OFFSET (VstMidiSysexEvent, resvd2) == bits (28, 40), "VstMidiSysexEvent");
static_assert (sizeof (VstMidiSysexEvent) == bits (32, 48), "VstMidiSysexEvent");

// Eight doubles, then six words: the same on every target (on i386 Linux a
// double is 4-aligned inside structures, which this order never shows).
static_assert (KESTRUNE_VST2_OFFSET (VstTimeInfo, sampleRate) == 8, "VstTimeInfo");
static_assert (KESTRUNE_VST2_OFFSET (VstTimeInfo, ppqPos) == 24, "VstTimeInfo");
static_assert (KESTRUNE_VST2_OFFSET (VstTimeInfo, tempo) == 32, "VstTimeInfo");
static_assert (KESTRUNE_VST2_OFFSET (VstTimeInfo, cycleEndPos) == 56, "VstTimeInfo");
static_assert (KESTRUNE_VST2_OFFSET (VstTimeInfo, timeSigNumerator) == 64, "VstTimeInfo");
static_assert (KESTRUNE_VST2_OFFSET (VstTimeInfo, smpteFrameRate) == 76, "VstTimeInfo");
static_assert (KESTRUNE_VST2_OFFSET (VstTimeInfo, flags) == 84, "VstTimeInfo");
static_assert (sizeof (VstTimeInfo) == 88, "VstTimeInfo");

static_assert (KESTRUNE_VST2_OFFSET (ERect, left) == 2 && KESTRUNE_VST2_OFFSET (ERect, right) == 6, "ERect");
static_assert (sizeof (ERect) == 8, "ERect");

static_assert (KESTRUNE_VST2_OFFSET (VstPinProperties, flags) == 64, "VstPinProperties");
static_assert (KESTRUNE_VST2_OFFSET (VstPinProperties, arrangementType) == 68, "VstPinProperties");
static_assert (KESTRUNE_VST2_OFFSET (VstPinProperties, shortLabel) == 72, "VstPinProperties");
static_assert (sizeof (VstPinProperties) == 128, "VstPinProperties");

static_assert (KESTRUNE_VST2_OFFSET (VstSpeakerProperties, name) == 16, "VstSpeakerProperties");
static_assert (KESTRUNE_VST2_OFFSET (VstSpeakerProperties, type) == 80, "VstSpeakerProperties");
static_assert (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties");
static_assert (KESTRUNE_VST2_OFFSET (VstSpeakerArrangement, speakers) == 8, "VstSpeakerArrangement");
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * 112, "VstSpeakerArrangement");
} // namespace
