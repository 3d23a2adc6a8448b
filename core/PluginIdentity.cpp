// How the processor identifies itself to the host formats beyond the names
// and codes of the build settings (cmake/KestrunePlugin.cmake).

#include "core/KestruneNebulastride.h"

juce::int32 KestruneNebulastride::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                                  const juce::AudioChannelSet& mainOutputLayout,
                                                                  bool idForAudioSuite) const
{
    // One fixed id per supported layout, so that sessions made with one build
    // open with the next: "jcaa", "jcab", "jcac" natively and "jyaa", "jyab",
    // "jyac" for AudioSuite.  An unsupported layout answers like mono to mono.
    const auto ins = mainInputLayout.size();
    const auto outs = mainOutputLayout.size();

    int layoutNumber = 0;

    if (ins == 1 && outs == 2)
        layoutNumber = 1;
    else if (ins == 2 && outs == 2)
        layoutNumber = 2;

    constexpr juce::int32 nativeBase = 0x6A636161;     // 'jcaa'
    constexpr juce::int32 audioSuiteBase = 0x6A796161; // 'jyaa'
    return (idForAudioSuite ? audioSuiteBase : nativeBase) + layoutNumber;
}
