#include "Lv2Presets.h"

namespace kestrune::hostPresets
{
namespace
{
// The plug-in's URI and the state property its LV2 wrapper stores and
// restores the whole state under (the framework's "<URI>:StateString").
const juce::String pluginUri (JucePlugin_LV2URI);
const juce::String stateProperty (pluginUri + ":StateString");
const juce::String manifestMarker ("\n# Factory presets, declared by kestrune-lv2-description\n");

juce::String presetUri (const FactoryPreset& preset)
{
    return pluginUri + ":preset/" + slugOf (preset.bank) + "/" + slugOf (preset.name);
}

juce::String bankUri (const juce::String& bank)
{
    return pluginUri + ":bank/" + slugOf (bank);
}

/** A Turtle string literal. */
juce::String quoted (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}
} // namespace

juce::String lv2PresetsTurtle (const std::vector<FactoryPreset>& presets)
{
    juce::String turtle ("@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                         "@prefix owl:   <http://www.w3.org/2002/07/owl#> .\n"
                         "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                         "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                         "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                         "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                         "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n");

    // The one property the states below use, declared so that validators
    // and hosts know what it is.
    turtle << "\n<" << stateProperty << ">\n"
           << "\ta rdf:Property , owl:DatatypeProperty ;\n"
           << "\trdfs:label \"plug-in state\" ;\n"
           << "\trdfs:comment \"The plug-in's whole state, as its LV2 wrapper saves and restores it.\" ;\n"
           << "\trdfs:range xsd:string .\n";
    juce::String bank;

    for (const auto& preset : presets)
    {
        if (preset.bank != bank)
        {
            bank = preset.bank;
            turtle << "\n<" << bankUri (bank) << ">\n"
                   << "\ta pset:Bank ;\n"
                   << "\trdfs:label " << quoted (bank) << " .\n";
        }

        turtle << "\n<" << presetUri (preset) << ">\n"
               << "\ta pset:Preset ;\n"
               << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
               << "\trdfs:label " << quoted (preset.name) << " ;\n"
               << "\tpset:bank <" << bankUri (preset.bank) << "> ;\n"
               << "\tstate:state [\n"
               << "\t\t<" << stateProperty << "> " << quoted (preset.state.toBase64Encoding()) << "\n"
               << "\t] .\n";
    }

    return turtle;
}

juce::String lv2ManifestWithPresets (const juce::String& manifest, const std::vector<FactoryPreset>& presets)
{
    const auto marker = manifest.indexOf (manifestMarker);
    auto result = marker >= 0 ? manifest.substring (0, marker) : manifest.trimEnd() + "\n";
    result << manifestMarker;

    for (const auto& preset : presets)
        result << "\n<" << presetUri (preset) << ">\n"
               << "\ta pset:Preset ;\n"
               << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
               << "\trdfs:seeAlso <presets.ttl> .\n";

    return result;
}
} // namespace kestrune::hostPresets
