/*  The VST 2 plug-in interface, core part: the effect structure a plug-in's
    entry point hands to its host, the two dispatch functions through which
    host and plug-in talk, and the oldest opcodes and flags.

    Written for this project from the interface's published binary facts
    (structure layouts, calling convention, numbering); it declares what the
    framework's VST 2 wrapper and host use, and nothing else. See
    vst2/README.md for what it covers and how its layouts are pinned.

    The framework includes this file inside its own namespace, so it includes
    nothing itself and needs nothing but the compiler's built-in types.
*/
#ifndef KESTRUNE_VST2_AEFFECT_H
#define KESTRUNE_VST2_AEFFECT_H

/*  Host and plug-in may come from different compilers, so every function that
    crosses between them uses one convention: cdecl on Windows (where 32-bit
    code has several to choose from), the platform's only one elsewhere. */
#if defined(_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

/*  The interface version a 2.4 plug-in reports for effGetVstVersion and a
    host for audioMasterVersion. A macro: the framework names it outside the
    namespace it includes this file in. */
#define kVstVersion 2400

/*  Structures are laid out with 8-byte packing on Windows, as the interface
    was first published for its compilers there; elsewhere they keep the
    platform's natural alignment. With these member orders the two agree on
    every platform we build for (no member is more than 8-aligned, and none
    is mis-placed by the i386 System V rule that aligns doubles to 4); the
    pragma only guards against a project-wide packing option. */
#if defined(_WIN32)
 #pragma pack(push, 8)
#endif

/*  32-bit integers throughout; pointer-sized integers where a value may carry
    a pointer (dispatcher values and results, reserved host words). */
typedef int VstInt32;

#if defined(_WIN64) || defined(__LP64__) || defined(_LP64)
typedef long long VstIntPtr;
#else
typedef int VstIntPtr;
#endif

struct AEffect;

/*  Host to plug-in: every request that is not audio or a parameter value. */
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (struct AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);

/*  Plug-in to host: the same shape, the host's opcodes. */
typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (struct AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);

/*  Audio: one pointer per channel, sampleFrames samples each. */
typedef void (VSTCALLBACK* AEffectProcessProc) (struct AEffect* effect, float** inputs, float** outputs,
                                                VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (struct AEffect* effect, double** inputs, double** outputs,
                                                      VstInt32 sampleFrames);

/*  Parameter values, normalised to 0..1. */
typedef void (VSTCALLBACK* AEffectSetParameterProc) (struct AEffect* effect, VstInt32 index, float value);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (struct AEffect* effect, VstInt32 index);

/*  "VstP" read as a big-endian 32-bit number: the first field of every valid
    AEffect. */
enum
{
    kEffectMagic = 0x56737450
};

/*  What the plug-in owns and shows the host. The plug-in fills it in its
    entry point and keeps it alive until effClose; the host reads the counts
    and flags and calls through the function pointers. */
struct AEffect
{
    VstInt32 magic; /* kEffectMagic */
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; /* accumulating process: obsolete, left null */
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;

    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags; /* effFlags* */

    VstIntPtr resvd1; /* the host's own words */
    VstIntPtr resvd2;

    VstInt32 initialDelay;  /* latency in samples */
    VstInt32 realQualities; /* obsolete */
    VstInt32 offQualities;  /* obsolete */
    float ioRatio;          /* obsolete */

    void* object; /* the plug-in's own pointer */
    void* user;   /* free for the host */

    VstInt32 uniqueID; /* four characters, big-endian */
    VstInt32 version;

    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;

    char future[56];
};

/*  Bits of AEffect::flags. */
enum VstAEffectFlags
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5, /* state travels as one opaque chunk */
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12
};

/*  Host to plug-in, through AEffect::dispatcher: the first interface's set. */
enum AEffectOpcodes
{
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12, /* value 1: resume, 0: suspend */
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effEditTop = 20,
    effIdentify = 22,
    effGetChunk = 23, /* index 0: bank, 1: program; ptr receives the data */
    effSetChunk = 24
};

/*  Plug-in to host, through audioMasterCallback: the first interface's set. */
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4
};

#if defined(_WIN32)
 #pragma pack(pop)
#endif

#endif
