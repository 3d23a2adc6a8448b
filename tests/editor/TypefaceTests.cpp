#include "editor/EditorTestSupport.h"
#include "editor/KestruneNebulastrideLookAndFeel.h"
#include "editor/TitleDrawing.h"
#include "resources/EmbeddedTypeface.h"

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
juce::MemoryBlock committedStream()
{
    return { resources::embeddedTypeface, (size_t) resources::embeddedTypefaceSize };
}

/** Draws a line of text in a font into a fresh image. */
juce::Image renderText (const juce::Font& font, const juce::String& text = "Kestrune 0.5 ms | %/Hz")
{
    juce::Image image (juce::Image::ARGB, 420, 60, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, image.getBounds(), juce::Justification::centredLeft, false);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

int litPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}
} // namespace

TEST (Typeface, EmbeddedStreamHasTheFaceNameMetricsAndCharacterSet)
{
    const auto stream = committedStream();
    ASSERT_GT (stream.getSize(), 2u);
    EXPECT_EQ ((juce::uint8) stream[0], 0x78);
    EXPECT_EQ ((juce::uint8) stream[1], 0x9c);

    juce::MemoryInputStream compressed (stream, false);
    juce::GZIPDecompressorInputStream in (compressed);

    EXPECT_EQ (in.readString(), "Futura ND Demibold");
    EXPECT_FALSE (in.readBool()); // bold
    EXPECT_FALSE (in.readBool()); // italic
    EXPECT_EQ (in.readFloat(), 0.7995529f);
    EXPECT_EQ (in.readShort(), 32); // default character: space

    ASSERT_EQ (in.readInt(), 255);
    juce::String badMarkers;
    for (int expected = 1; expected <= 255; ++expected)
    {
        ASSERT_EQ ((int) (juce::uint16) in.readShort(), expected);
        const float advance = in.readFloat();
        EXPECT_TRUE (advance >= 0.0f && advance < 2.0f) << "character " << expected;

        const auto winding = in.readByte();
        EXPECT_TRUE (winding == 'n' || winding == 'z');

        // Moves, lines, cubics and closes only, each with its coordinates.
        for (char marker = in.readByte(); marker != 'e' && ! in.isExhausted(); marker = in.readByte())
        {
            const int floats = marker == 'm' || marker == 'l' ? 2 : marker == 'b' ? 6
                                                              : marker == 'c'     ? 0
                                                                                  : -1;
            if (floats < 0)
            {
                badMarkers << marker;
                break;
            }
            for (int i = 0; i < floats; ++i)
                in.readFloat();
        }
    }
    EXPECT_TRUE (badMarkers.isEmpty()) << badMarkers;
    EXPECT_EQ (in.readInt(), 0); // kerning pairs
    EXPECT_TRUE (in.isExhausted());
}

TEST (Typeface, EveryFamilyNameDrawsTheEmbeddedFace)
{
    KestruneNebulastrideLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    const juce::Font embedded (lookAndFeel.getTypefaceForFont ({}));
    const auto reference = renderText (embedded.withHeight (32.0f));
    EXPECT_GT (litPixels (reference), 500);
    EXPECT_EQ (embedded.getTypefaceName(), "Futura ND Demibold");

    for (const auto& family : { "FuturaTf", "EurostileTf", "Monaco", "DejaVu Sans" })
        EXPECT_TRUE (samePixels (renderText (juce::Font (family, 32.0f, juce::Font::plain)), reference)) << family;

    EXPECT_TRUE (samePixels (renderText (juce::Font (32.0f)), reference)) << "a font without a family";

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (Typeface, TitleSitsAtItsDesignPlaces)
{
    struct Case
    {
        float scale;
        float height;
        float initialX, restX, productX, top;
    };
    const Case cases[] = {
        { 1.0f, 55.733334f, 26.0f, 53.0f, 196.0f, 12.0f },
        { 2.0f, 111.46667f, 53.0f, 106.0f, 392.0f, 25.0f },
    };
    for (const auto& c : cases)
    {
        const auto title = titleLayout (c.scale);
        EXPECT_NEAR (title.font.getHeight(), c.height, 1.0e-4f);
        EXPECT_EQ (title.initial.getX(), c.initialX);
        EXPECT_EQ (title.rest.getX(), c.restX);
        EXPECT_EQ (title.product.getX(), c.productX);
        EXPECT_EQ (title.initial.getY(), c.top);
        EXPECT_EQ (title.product.getWidth(), (float) (int) (c.scale * titleScale * 250.0f));
    }
}
