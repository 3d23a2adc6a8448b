#pragma once

#include "RenderSettings.h"

#include "core/KestruneNebulastride.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

/** What a render tells whoever started it while it runs; either may be empty. */
struct RenderListener
{
    /** After every host block, with the share of the render done so far (0..1). */
    std::function<void (double fractionDone)> progress;

    /** Something the user did not ask for but should know, in one line:
        the render goes on as it is. */
    std::function<void (const juce::String& note)> note;
};

/** Sets a parameter as an assignment says: a host value as it is, a typed
    text as the processor reads what is typed into its value label. */
void applyAssignment (KestruneNebulastride& processor, const ParameterAssignment& assignment);

/** Restores settings.state, loads settings.preset, sets the preset name
    (each if given), then applies every assignment in the order given: what a
    render does after preparing the processor.  Every value that the
    processor did not take as given is told to `warn`, one line each
    (SettingWarnings.h). */
void applySettings (KestruneNebulastride& processor, const RenderSettings& settings,
                    const std::function<void (const juce::String&)>& warn);

/** Makes a render start the way a bounce of a loaded session does: runs the
    tempo step with settings.bpm (if given) as the first block would, then
    lets the delay and warp start at their targets instead of gliding there
    from the values the settings passed through. */
void startAtTheSettings (KestruneNebulastride& processor, const RenderSettings& settings);

/** Drives a freshly constructed processor the way a host bounces a track:

    1. bus layout from the source (mono: 1 in / 2 out, stereo: 2 in / 2 out);
    2. sample rate and block size, then prepareToPlay;
    3. the settings (applySettings): state, preset, name, then every
       assignment; then startAtTheSettings;
    4. the source in host blocks of settings.blockSize samples (the last one
       shorter), then tailSamples of silence, each block processed in place in
       a two-channel buffer and appended to the destination; a block in which
       changes of settings.automation fall is processed in parts, split at
       each of them, the changes made between the parts (AutomationPlayback.h).

    The destination receives source length + tailSamples frames of two
    channels, or fewer with settings.ringOut: then the tail ends with the
    first block after which the output has been quiet long enough.
    framesWritten is set to the frames appended.

    A delay synced to the tempo without settings.bpm runs at the processor's
    own tempo (the one it assumes when no host reports one); the listener
    hears of that, before the render or when a change makes the delay synced,
    and of every change of the automation that will not sound as written.
*/
juce::Result renderThroughProcessor (KestruneNebulastride& processor,
                                     juce::AudioFormatReader& source,
                                     juce::AudioFormatWriter& destination,
                                     juce::int64 tailSamples,
                                     const RenderSettings& settings,
                                     const RenderListener& listener,
                                     juce::int64& framesWritten);
