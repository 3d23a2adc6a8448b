#include "OutputLevel.h"

#include <cmath>

double outputLevelDb (LoadedPlugin& plugin, const NoiseLoop& noise, uint64_t blocks, uint32_t blockLength)
{
    double sumOfSquares = 0.0;
    bool finite = true;

    for (uint64_t block = 0; block < blocks; ++block)
    {
        plugin.run (noise.left (block), noise.right (block));

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = plugin.output (channel);

            for (uint32_t i = 0; i < blockLength; ++i)
            {
                finite = finite && std::isfinite (samples[i]);
                sumOfSquares += static_cast<double> (samples[i]) * samples[i];
            }
        }
    }

    if (! finite)
        return std::nan ("");

    const auto meanSquare = sumOfSquares / (2.0 * static_cast<double> (blocks) * blockLength);
    return 10.0 * std::log10 (meanSquare); // log10 (0) is minus infinity: silence
}
