#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's drawing: flat pill buttons, black knobs with a faint rim and a
    white pointer, borderless labels, and one embedded typeface for every font.

    The editor makes it the process-wide default look and feel, because the
    framework's typeface cache asks the default one for every font it has not
    seen yet; that is how "FuturaTf", "EurostileTf" and fonts without a family
    all end up with the same embedded face instead of a system font. */
class KestruneNebulastrideLookAndFeel : public juce::LookAndFeel_V2
{
public:
    KestruneNebulastrideLookAndFeel();

    /** The embedded face, for every font whatever its name, size or style. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOverButton, bool isButtonDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** A slider's text box that lets mouse-wheel turns through to the slider. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp() : juce::Label ({}, {}) {}
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    };

    /** The ring's alpha around a knob: brighter while it is hovered or turned. */
    static float knobRingAlpha (const juce::Slider&);

    /** The knob's radius in a bounds of this size (integer halves, as drawn). */
    static float knobRadius (int width, int height) noexcept;

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestruneNebulastrideLookAndFeel)
};
