#pragma once

#include "RenderSettings.h"

#include "core/KestruneNebulastride.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

/** Called after every host block with the share of the render done so far (0..1). */
using ProgressCallback = std::function<void (double fractionDone)>;

/** Restores settings.state, loads settings.presetPath, sets the preset name
    (each if given), then applies every assignment in the order given: what a
    render does after preparing the processor. */
void applySettings (KestruneNebulastride& processor, const RenderSettings& settings);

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
       a two-channel buffer and appended to the destination.

    The destination receives source length + tailSamples frames of two channels.
*/
juce::Result renderThroughProcessor (KestruneNebulastride& processor,
                                     juce::AudioFormatReader& source,
                                     juce::AudioFormatWriter& destination,
                                     juce::int64 tailSamples,
                                     const RenderSettings& settings,
                                     const ProgressCallback& progress);
