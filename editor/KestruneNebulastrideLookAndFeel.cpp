#include "editor/KestruneNebulastrideLookAndFeel.h"

#include "editor/EditorTypeface.h"

namespace
{
/** The button and combo-box fill: a touch less saturated unless focused, and
    contrasted while pressed or hovered, so that a press is visible even on a
    white or black pill. */
juce::Colour baseColour (juce::Colour colour, bool hasFocus, bool isMouseOver, bool isDown)
{
    const auto base = colour.withMultipliedSaturation (hasFocus ? 1.3f : 0.9f);

    if (isDown)
        return base.contrasting (0.2f);

    if (isMouseOver)
        return base.contrasting (0.1f);

    return base;
}
} // namespace

KestruneNebulastrideLookAndFeel::KestruneNebulastrideLookAndFeel()
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xffccccffu));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (0xffbbbbffu));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xb3808080u));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000u));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffffffffu));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xffffffffu));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00466fb7u));
    setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xffffffffu));
    setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xffaaaaeeu));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffffffffu));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffffu));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xe6808080u));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffccccffu));

    setDefaultSansSerifTypefaceName ("Monaco");
    typeface = kestrune::loadEmbeddedTypeface();
}

juce::Typeface::Ptr KestruneNebulastrideLookAndFeel::getTypefaceForFont (const juce::Font&)
{
    return typeface;
}

//==============================================================================
void KestruneNebulastrideLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                            const juce::Colour& backgroundColour,
                                                            bool isMouseOverButton, bool isButtonDown)
{
    const float thickness = ! button.isEnabled() ? 0.4f : (isButtonDown || isMouseOverButton) ? 1.2f
                                                                                              : 0.7f;
    const float half = thickness * 0.5f;

    const float left = button.isConnectedOnLeft() ? 0.1f : half;
    const float right = button.isConnectedOnRight() ? 0.1f : half;
    const float top = button.isConnectedOnTop() ? 0.1f : half;
    const float bottom = button.isConnectedOnBottom() ? 0.1f : half;

    const auto colour = baseColour (backgroundColour, button.hasKeyboardFocus (true), isMouseOverButton, isButtonDown)
                            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // A flat pill, no outline and no glass: a transparent colour draws nothing.
    g.setColour (colour);
    g.fillRoundedRectangle (left, top,
                            (float) button.getWidth() - left - right,
                            (float) button.getHeight() - top - bottom,
                            (float) button.getHeight() * 0.5f);
}

juce::Font KestruneNebulastrideLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font ("EurostileTf", (float) buttonHeight, juce::Font::plain);
}

void KestruneNebulastrideLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                        bool isMouseOverButton, bool isButtonDown)
{
    const float fontHeight = (float) button.getHeight() * 0.75f;
    const float tick = fontHeight * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tick) * 0.5f, tick, tick,
                 button.getToggleState(), button.isEnabled(), isMouseOverButton, isButtonDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontHeight);

    if (! button.isEnabled())
        g.setOpacity (0.5f);

    const int tickWidth = (int) tick;
    g.drawFittedText (button.getButtonText(),
                      tickWidth + 5, 0, button.getWidth() - tickWidth - 7, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

//==============================================================================
void KestruneNebulastrideLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                                    int buttonX, int buttonY, int buttonW, int buttonH,
                                                    juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    const float thickness = ! box.isEnabled() ? 0.3f : isButtonDown ? 1.2f
                                                                    : 0.5f;
    const auto colour = baseColour (box.findColour (juce::ComboBox::buttonColourId),
                                    box.hasKeyboardFocus (true), false, isButtonDown);

    drawGlassLozenge (g, (float) buttonX + thickness, (float) buttonY + thickness,
                      (float) buttonW - 2.0f * thickness, (float) buttonH - 2.0f * thickness,
                      colour, thickness, -1.0f, true, true, true, true);

    if (box.isEnabled())
    {
        const auto bx = (float) buttonX, by = (float) buttonY;
        const auto bw = (float) buttonW, bh = (float) buttonH;

        juce::Path arrows;
        arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.7f * bw, by + 0.45f * bh, bx + 0.3f * bw, by + 0.45f * bh);
        arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw, by + 0.55f * bh);

        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrows);
    }
}

juce::Font KestruneNebulastrideLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font ("EurostileTf", (float) box.getHeight(), juce::Font::plain);
}

//==============================================================================
void KestruneNebulastrideLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        // Unlike the base class, a disabled label is not dimmed.
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId));
        g.setFont (font);

        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds(), 1);
}

//==============================================================================
void KestruneNebulastrideLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);

    // A triangular thumb pointing at the track from outside it.
    const float size = (float) (getSliderThumbRadius (slider) - 2) * 2.0f;
    juce::Path thumb;

    if (style == juce::Slider::LinearHorizontal)
    {
        const float top = (float) y + (float) height * 0.5f - size;
        thumb.addTriangle (sliderPos - size * 0.5f, top, sliderPos + size * 0.5f, top, sliderPos, top + size);
    }
    else
    {
        const float left = (float) x + (float) width * 0.5f - size;
        thumb.addTriangle (left, sliderPos - size * 0.5f, left, sliderPos + size * 0.5f, left + size, sliderPos);
    }

    g.setColour (baseColour (slider.findColour (juce::Slider::thumbColourId), false,
                             slider.isEnabled() && slider.isMouseOverOrDragging(),
                             slider.isEnabled() && slider.isMouseButtonDown())
                     .withMultipliedAlpha (slider.isEnabled() ? 1.0f : 0.5f));
    g.fillPath (thumb);
}

float KestruneNebulastrideLookAndFeel::knobRingAlpha (const juce::Slider& slider)
{
    return slider.isEnabled() && slider.isMouseOverOrDragging() ? 0.35f : 0.15f;
}

float KestruneNebulastrideLookAndFeel::knobRadius (int width, int height) noexcept
{
    return (float) juce::jmin (width / 2, height / 2) - 2.0f;
}

void KestruneNebulastrideLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                        float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                        juce::Slider& slider)
{
    const float cx = (float) x + (float) width * 0.5f;
    const float cy = (float) y + (float) height * 0.5f;
    const float r = knobRadius (width, height);
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);

    // The ring: the fill colour, faint, brighter under the mouse.
    g.setColour (fill.withAlpha (knobRingAlpha (slider)));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // The face covers all but a rim of r/32.
    const float rim = r / 32.0f;
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillEllipse (cx - r + rim, cy - r + rim, 2.0f * (r - rim), 2.0f * (r - rim));

    juce::Path pointer;
    pointer.addLineSegment ({ 0.0f, -0.25f * r, 0.0f, -0.95f * r }, 2.0f * r * 0.07f);

    g.setColour (slider.isEnabled() ? fill.withAlpha (1.0f) : juce::Colour (0x80808080u));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}

juce::Label* KestruneNebulastrideLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new SliderLabelComp();
    const bool isBar = slider.getSliderStyle() == juce::Slider::LinearBar;

    label->setFont (juce::Font ("EurostileTf", (float) slider.getWidth() / 60.0f * 18.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::Label::backgroundColourId,
                      isBar ? juce::Colours::transparentBlack : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (isBar ? 0.7f : 1.0f));
    return label;
}
