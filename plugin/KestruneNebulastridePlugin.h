#pragma once

#include "core/KestruneNebulastride.h"

/** The plug-in as hosts load it: the processor with its editor.

    The processor (core/) knows nothing of the editor, so that the renderer
    and the other headless tools carry no GUI code of ours; this small
    subclass is the one place where the two meet.  Everything else, state
    included, is the processor's own. */
class KestruneNebulastridePlugin final : public KestruneNebulastride
{
public:
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
};
