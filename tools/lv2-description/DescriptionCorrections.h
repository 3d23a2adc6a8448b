#pragma once

#include "core/KestruneNebulastride.h"

/** Corrections to the LV2 bundle description that the framework generates.

    Each works on the text of one Turtle file as the framework writes it,
    and fails (saying what it did not find) rather than guess when the text
    looks different, so that a change of generator shows up in the build.
    Each can run again on a file it has already corrected.
*/
namespace DescriptionCorrections
{
/** dsp.ttl: every parameter's lv2:default with nine significant digits of
    the processor's own default.  The generator prints six, which does not
    give back the same float: DelayNote's 2/7 becomes 0.285714, which a host
    resetting to defaults turns into "1/32" instead of "1/16". */
juce::Result writeExactDefaults (juce::String& dspTurtle, KestruneNebulastride& processor);

/** dsp.ttl: the plug-in's classes.  lv2:ReverbPlugin is the category hosts
    list it under (the generator writes none); doap:Project is the class
    whose properties (doap:maintainer, doap:release) the description uses.
    Hosts take the category from the first type that names a known class,
    comparing URIs as text, so lv2:ReverbPlugin wins over doap:Project. */
juce::Result declareClasses (juce::String& dspTurtle);

/** dsp.ttl: scale points on the choice parameters (Mode, DelaySync,
    DelayNote, Clear) with the names the editor shows, at the values the
    editor writes for them, so that a host's generic controls
    offer "Hydra" or "Dotted" instead of a bare 0..1 number.  The values stay
    normalized: nothing of the parameters themselves changes. */
juce::Result nameChoices (juce::String& dspTurtle, KestruneNebulastride& processor);

/** dsp.ttl: what the plug-in is, where its maker is found and its licence.
    The generator writes the short product code as the description and an
    empty foaf:mbox, which hosts resolve to the path of dsp.ttl and show as
    the maker's e-mail address. */
juce::Result describePlugin (juce::String& dspTurtle);

/** ui.ttl: ui:noUserResize is a feature, not extension data, and the editor
    can be resized, so it is not declared at all; opts:interface is extension
    data (it is listed as such already), not a feature. */
juce::Result correctUiDeclarations (juce::String& uiTurtle);
} // namespace DescriptionCorrections
