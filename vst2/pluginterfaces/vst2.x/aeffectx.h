/*  The VST 2 plug-in interface, extended part (version 2.x): events, the
    host's time and transport, pin and speaker descriptions, the editor's
    rectangle, and the opcodes and constants that go with them.

    Written for this project from the interface's published binary facts; it
    declares what the framework's VST 2 wrapper and host use, and nothing
    else. See vst2/README.md.
*/
#ifndef KESTRUNE_VST2_AEFFECTX_H
#define KESTRUNE_VST2_AEFFECTX_H

#include "aeffect.h"

#if defined(_WIN32)
 #pragma pack(push, 8)
#endif

/*  Host to plug-in, through AEffect::dispatcher: the numbers the extended
    interface added after effSetChunk. */
enum AEffectXOpcodes
{
    effProcessEvents = 25, /* ptr: VstEvents */
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33, /* ptr: VstPinProperties */
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,       /* returns a VstPlugCategory */
    effSetSpeakerArrangement = 42, /* value: input VstSpeakerArrangement*, ptr: output */
    effSetBypass = 44,
    effGetEffectName = 45,    /* ptr: 32 chars and a zero */
    effGetVendorString = 47,  /* ptr: kVstMaxVendorStrLen chars and a zero */
    effGetProductString = 48, /* ptr: kVstMaxProductStrLen chars and a zero */
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51, /* ptr: a capability's name; 1 yes, -1 no, 0 unknown */
    effGetTailSize = 52,
    effIdle = 53,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effGetCurrentMidiProgram = 63,
    effGetSpeakerArrangement = 69, /* value: VstSpeakerArrangement** input, ptr: output */
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetProcessPrecision = 77, /* value: VstProcessPrecision */
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
};

/*  Plug-in to host, through audioMasterCallback: the numbers the extended
    interface added (5 was never used). */
enum AudioMasterOpcodesX
{
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,       /* value: the kVst*Valid flags wanted; returns VstTimeInfo* */
    audioMasterProcessEvents = 8, /* ptr: VstEvents */
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13, /* numInputs, numOutputs or initialDelay changed */
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15, /* index: width, value: height */
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43, /* index: the parameter a gesture starts on */
    audioMasterEndEdit = 44
};

/*  Lengths of the text buffers the opcodes fill, without the terminating
    zero. */
enum VstStringConstants
{
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8
};

/*  What effGetPlugCategory answers. */
enum VstPlugCategory
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10, /* one binary holding several plug-ins */
    kPlugCategGenerator = 11,
    kPlugCategMaxCount = 12
};

/*  effSetProcessPrecision's value. */
enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1
};

/*  A rectangle in pixels: the editor's size, from effEditGetRect. */
struct ERect
{
    short top;
    short left;
    short bottom;
    short right;
};

/*  --- Events ------------------------------------------------------------ */

enum VstEventTypes
{
    kVstMidiType = 1,
    kVstSysExType = 6
};

/*  The common head of every event; byteSize tells the full size of the
    event it starts. */
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames; /* offset into the current block */
    VstInt32 flags;
    char data[16];
};

/*  A list of event pointers, numEvents long; the array is declared with two
    elements and allocated to length by whoever sends it. */
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    struct VstEvent* events[2];
};

/*  A short MIDI message of up to three bytes (midiData[3] stays zero). */
struct VstMidiEvent
{
    VstInt32 type; /* kVstMidiType */
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

/*  A system-exclusive message held by pointer. */
struct VstMidiSysexEvent
{
    VstInt32 type; /* kVstSysExType */
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

/*  --- Time and transport, from audioMasterGetTime ----------------------- */

enum VstTimeInfoFlags
{
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15
};

enum VstSmpteFrameRate
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

/*  Positions in samples (samplePos) and quarter notes (ppq); which of the
    optional fields hold values says flags. */
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;       /* quarter notes per minute */
    double barStartPos; /* ppq of the current bar's start */
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;    /* in 80ths of a frame */
    VstInt32 smpteFrameRate; /* VstSmpteFrameRate */
    VstInt32 samplesToNextClock;
    VstInt32 flags; /* VstTimeInfoFlags */
};

/*  --- Pins and speakers -------------------------------------------------- */

enum VstPinPropertiesFlags
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,  /* the first of a stereo pair */
    kVstPinUseSpeaker = 1 << 2 /* arrangementType is valid */
};

/*  One input or output channel, from effGetInputProperties and
    effGetOutputProperties. */
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;           /* VstPinPropertiesFlags */
    VstInt32 arrangementType; /* VstSpeakerArrangementType */
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

/*  The layout of a whole bus. The "Cine" and "Music" variants differ in
    where the extra channels sit (centre and surround for film, side and rear
    for music). */
enum VstSpeakerArrangementType
{
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,
    kSpeakerArr102 = 28
};

/*  The position of one speaker. */
enum VstSpeakerType
{
    kSpeakerL = 1,
    kSpeakerR = 2,
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19
};

struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type; /* VstSpeakerType */
    char future[28];
};

/*  A bus layout; speakers is declared with eight entries and allocated
    longer for wider buses. */
struct VstSpeakerArrangement
{
    VstInt32 type; /* VstSpeakerArrangementType */
    VstInt32 numChannels;
    struct VstSpeakerProperties speakers[8];
};

#if defined(_WIN32)
 #pragma pack(pop)
#endif

#endif
