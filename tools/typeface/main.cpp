// kestrune-typeface: writes the editor's embedded typeface stream from a font
// file. Run it again only after a deliberate change of face; its output is
// committed as resources/typeface/FuturaNdDemibold.bin.

#include "TypefaceConversion.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: kestrune-typeface FONT.otf OUTPUT.bin\n"
                     "  Writes the embedded typeface stream (characters 1-255, no kerning,\n"
                     "  zlib-compressed) from an OpenType or TrueType font file.\n";
        return 2;
    }

    const auto fontFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    juce::MemoryBlock fontData;
    if (! fontFile.existsAsFile() || ! fontFile.loadFileAsData (fontData))
    {
        std::cerr << "kestrune-typeface: cannot read " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    juce::CustomTypeface face;
    if (const auto error = kestrune::typeface::buildEmbeddedTypeface (fontData, face); error.isNotEmpty())
    {
        std::cerr << "kestrune-typeface: " << fontFile.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    juce::MemoryOutputStream stream;
    kestrune::typeface::writeEmbeddedTypeface (face, stream);

    if (! outputFile.replaceWithData (stream.getData(), stream.getDataSize()))
    {
        std::cerr << "kestrune-typeface: cannot write " << outputFile.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << stream.getDataSize() << " bytes to " << outputFile.getFullPathName() << "\n";
    return 0;
}
