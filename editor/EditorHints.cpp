// The editor's hint area: which control is under the mouse, and what it says.

#include "editor/KestruneNebulastrideEditor.h"

#include "editor/HintTexts.h"
#include "engine/modes/ModeTable.h"

#include <cmath>

using namespace kestrune;

void KestruneNebulastrideEditor::updateModeHint()
{
    const int choice = modeChoiceOfHostValue (audioProcessor.getParameter (modeIndex));
    modeHintText = hints::modeDescription (juce::jmax (0, choice - 1));
}

void KestruneNebulastrideEditor::computeHint()
{
    // Runs inside paint. Every hint source repaints itself when the mouse
    // enters or leaves it, and the editor behind it paints with it, so a
    // change of source shows up here without a mouse listener or a timer.
    hintText = modeHintText;
    hoverKey = hints::noControl;

    for (int i = 0; i < numParameters; ++i)
    {
        if (knobs[(size_t) i].knob->isMouseOver (false))
        {
            hintText = knobs[(size_t) i].knob->getTooltip();
            hoverKey = i;
        }
    }

    struct Source
    {
        juce::Component* component;
        int key;
        juce::String text;
    };

    const Source sources[] = {
        { &delaySyncComboBox, hints::delaySyncKey, delaySyncComboBox.getTooltip() },
        { &modeComboBox, hints::modeKey, modeComboBox.getTooltip() },
        { &clearButton, hints::clearKey, clearButton.getTooltip() },
        { &mixLockButton, hints::mixLockKey, mixLockButton.getTooltip() },
        { &presetButton, hints::presetKey, presetButton.getTooltip() },
        { resizeCorner.get(), hints::resizeCornerKey, hints::resizeCorner },
        { &previousButton, hints::previousArrowKey, hints::previousArrow },
        { &nextButton, hints::nextArrowKey, hints::nextArrow },
    };

    for (const auto& source : sources)
    {
        if (source.component != nullptr && source.component->isMouseOver (true))
        {
            hintText = source.text;
            hoverKey = source.key;
            break;
        }
    }

    hintChanged = hoverKey != lastHoverKey;
    lastHoverKey = hoverKey;
}
