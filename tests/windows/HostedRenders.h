#pragma once

#include <juce_core/juce_core.h>

/** Runs the jobs listed in `jobs`, one per line, fields separated by tabs,
    each on a fresh instance of the plug-in at `plugin`:

      render  STATE  IN.wav  OUT.wav  BLOCK  TAIL_SECONDS
          restore STATE as a host restores a session, then play IN.wav in
          blocks of BLOCK samples and TAIL_SECONDS of silence after it, and
          write what comes out as 32-bit float WAV: what a host's bounce does
          and what kestrune-render does with --state-in.
      save    OUT.state  INDEX=VALUE,INDEX=VALUE,...
          set those parameters to those host values (0 to 1) as a host's
          automation does, then save the plug-in's state as a host saves its
          session.

    Stops at the first job that fails, with the reason. */
juce::Result runJobs (const juce::File& plugin, const juce::File& jobs);
