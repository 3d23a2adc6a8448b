#pragma once

/** The editor's typeface, compiled into the binary from
    resources/typeface/FuturaNdDemibold.bin (see OFL.txt beside it): a zlib
    stream of the framework's serialised custom typeface, characters 1-255.
    tools/typeface writes it from a font file. */
namespace kestrune::resources
{
extern const unsigned char embeddedTypeface[];
extern const int embeddedTypefaceSize;
} // namespace kestrune::resources
