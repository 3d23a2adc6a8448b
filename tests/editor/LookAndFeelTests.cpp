#include "editor/EditorTestSupport.h"
#include "editor/KestruneNebulastrideLookAndFeel.h"

using namespace kestrune::testing;

namespace
{
/** Paints a button's background as its look and feel draws it. */
juce::Image paintPill (KestruneNebulastrideLookAndFeel& lookAndFeel, juce::Colour colour, bool over, bool down)
{
    juce::TextButton button ("Clear");
    button.setSize (130, 22);
    juce::Image image (juce::Image::ARGB, 130, 22, true);
    juce::Graphics g (image);
    lookAndFeel.drawButtonBackground (g, button, colour, over, down);
    return image;
}
} // namespace

TEST (LookAndFeel, KnobRadiusUsesIntegerHalves)
{
    EXPECT_EQ (KestruneNebulastrideLookAndFeel::knobRadius (60, 60), 28.0f);
    EXPECT_EQ (KestruneNebulastrideLookAndFeel::knobRadius (61, 61), 28.0f);
    EXPECT_EQ (KestruneNebulastrideLookAndFeel::knobRadius (130, 50), 23.0f);
}

TEST (LookAndFeel, ButtonsAreFlatPillsThatDarkenOrLightenWhenPressed)
{
    KestruneNebulastrideLookAndFeel lookAndFeel;
    const juce::Point<int> inside { 11, 11 }, corner { 1, 1 };

    const auto off = paintPill (lookAndFeel, juce::Colours::black, false, false);
    EXPECT_EQ (off.getPixelAt (inside.x, inside.y), juce::Colours::black);
    EXPECT_EQ (off.getPixelAt (65, 11), juce::Colours::black);
    EXPECT_EQ (off.getPixelAt (corner.x, corner.y).getAlpha(), 0) << "the ends are round";

    const auto lit = paintPill (lookAndFeel, juce::Colours::white, false, false);
    EXPECT_EQ (lit.getPixelAt (inside.x, inside.y), juce::Colours::white);

    // Pressed, the black pill contrasts by 0.2: a dark grey, not black.
    const auto pressed = paintPill (lookAndFeel, juce::Colours::black, true, true);
    EXPECT_EQ (pressed.getPixelAt (inside.x, inside.y), juce::Colours::black.contrasting (0.2f));
    const auto hovered = paintPill (lookAndFeel, juce::Colours::black, true, false);
    EXPECT_EQ (hovered.getPixelAt (inside.x, inside.y), juce::Colours::black.contrasting (0.1f));

    // The text-only buttons have a transparent colour: nothing is drawn
    // (until hovered or pressed, when the contrast shows a faint pill).
    const auto clear = paintPill (lookAndFeel, juce::Colour (0x00797979u), false, false);
    for (int x = 0; x < clear.getWidth(); x += 5)
        EXPECT_EQ (clear.getPixelAt (x, 11).getAlpha(), 0);
}

TEST (LookAndFeel, DisabledLabelsAreNotDimmed)
{
    KestruneNebulastrideLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    const auto paintLabel = [&lookAndFeel] (bool enabled) {
        juce::Label label ("0", "50.0 %");
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setFont (juce::Font ("FuturaTf", 22.0f, juce::Font::plain));
        label.setBounds (0, 0, 90, 22);
        label.setEnabled (enabled);
        juce::Image image (juce::Image::ARGB, 90, 22, true);
        juce::Graphics g (image);
        lookAndFeel.drawLabel (g, label);
        return image;
    };

    const auto enabled = paintLabel (true);
    const auto disabled = paintLabel (false);
    int brightest = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 90; ++x)
        {
            EXPECT_EQ (enabled.getPixelAt (x, y), disabled.getPixelAt (x, y));
            brightest = juce::jmax (brightest, (int) disabled.getPixelAt (x, y).getAlpha());
        }
    EXPECT_EQ (brightest, 255);

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (LookAndFeel, SliderTextBoxLetsTheWheelThroughAndTakesTheSlidersColours)
{
    KestruneNebulastrideLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setSize (120, 40);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::blue);

    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
    ASSERT_NE (dynamic_cast<KestruneNebulastrideLookAndFeel::SliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ (box->getFont().getHeight(), 36.0f); // width / 60 x 18
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId), juce::Colours::blue);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
}
