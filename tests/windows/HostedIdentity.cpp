#include "HostedIdentity.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <windows.h>

#include <ostream>
#include <vector>

namespace
{
juce::String hex (juce::int64 value)
{
    return "0x" + juce::String::toHexString (value);
}

/** The string a VST 2 effect writes into a host's buffer for one request. */
juce::String effectString (AEffect& effect, VstInt32 opcode)
{
    char text[256] = {};
    effect.dispatcher (&effect, opcode, 0, 0, text, 0.0f);
    return juce::String::fromUTF8 (text);
}

void printVst2Effect (AEffect& effect, std::ostream& out)
{
    const auto line = [&out] (const char* key, const juce::String& value) { out << "vst2." << key << '\t' << value << '\n'; };

    line ("magic", hex ((juce::uint32) effect.magic));
    line ("uniqueID", hex ((juce::uint32) effect.uniqueID));
    line ("version", hex (effect.version));
    line ("numParams", juce::String (effect.numParams));
    line ("numPrograms", juce::String (effect.numPrograms));
    line ("numInputs", juce::String (effect.numInputs));
    line ("numOutputs", juce::String (effect.numOutputs));
    line ("flags", hex (effect.flags));
    line ("hasEditor", juce::String ((effect.flags & effFlagsHasEditor) != 0 ? 1 : 0));
    line ("canReplacing", juce::String ((effect.flags & effFlagsCanReplacing) != 0 ? 1 : 0));
    line ("programChunks", juce::String ((effect.flags & effFlagsProgramChunks) != 0 ? 1 : 0));
    line ("isSynth", juce::String ((effect.flags & effFlagsIsSynth) != 0 ? 1 : 0));
    line ("effectName", effectString (effect, effGetEffectName));
    line ("vendorString", effectString (effect, effGetVendorString));
    line ("productString", effectString (effect, effGetProductString));
    line ("vendorVersion", hex (effect.dispatcher (&effect, effGetVendorVersion, 0, 0, nullptr, 0.0f)));
    line ("vstVersion", juce::String ((juce::int64) effect.dispatcher (&effect, effGetVstVersion, 0, 0, nullptr, 0.0f)));
    line ("category", juce::String ((juce::int64) effect.dispatcher (&effect, effGetPlugCategory, 0, 0, nullptr, 0.0f)));

    char bypass[] = "bypass";
    line ("canDoBypass", juce::String ((juce::int64) effect.dispatcher (&effect, effCanDo, 0, 0, bypass, 0.0f)));
}

} // namespace

void printVersionResource (const juce::File& binary, std::ostream& out)
{
    const auto path = binary.getFullPathName().toWideCharPointer();
    DWORD ignored = 0;
    const auto size = GetFileVersionInfoSizeW (path, &ignored);

    if (size == 0)
    {
        out << "resource.present\t0\n";
        return;
    }

    std::vector<char> block (size);

    if (! GetFileVersionInfoW (path, 0, size, block.data()))
    {
        out << "resource.present\t0\n";
        return;
    }

    out << "resource.present\t1\n";

    struct Translation
    {
        WORD language, codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;

    if (! VerQueryValueW (block.data(), L"\\VarFileInfo\\Translation", (void**) &translations, &length)
        || length < sizeof (Translation))
        return;

    for (const char* key : { "CompanyName", "FileDescription", "FileVersion", "ProductName", "ProductVersion",
                             "InternalName", "OriginalFilename", "LegalCopyright" })
    {
        const auto query = juce::String::formatted ("\\StringFileInfo\\%04x%04x\\", translations[0].language,
                                                    translations[0].codePage)
                         + key;
        wchar_t* value = nullptr;
        UINT valueLength = 0;

        if (VerQueryValueW (block.data(), query.toWideCharPointer(), (void**) &value, &valueLength) && value != nullptr)
            out << "resource." << key << '\t' << juce::String (value).toStdString() << '\n';
    }

    VS_FIXEDFILEINFO* fixed = nullptr;

    if (VerQueryValueW (block.data(), L"\\", (void**) &fixed, &length) && fixed != nullptr)
        out << "resource.fixedFileVersion\t" << HIWORD (fixed->dwFileVersionMS) << '.' << LOWORD (fixed->dwFileVersionMS)
            << '.' << HIWORD (fixed->dwFileVersionLS) << '.' << LOWORD (fixed->dwFileVersionLS) << '\n';
}

void printIdentity (const LoadedPlugin& loaded, const juce::File& binary, std::ostream& out)
{
    const auto& description = loaded.description;
    auto& instance = *loaded.instance;

    const auto line = [&out] (const char* key, const juce::String& value) { out << key << '\t' << value << '\n'; };

    line ("format", description.pluginFormatName);
    line ("name", description.name);
    line ("descriptiveName", description.descriptiveName);
    line ("manufacturer", description.manufacturerName);
    line ("version", description.version);
    line ("category", description.category);
    line ("uniqueId", hex ((juce::uint32) description.uniqueId));
    line ("isInstrument", juce::String (description.isInstrument ? 1 : 0));
    line ("instanceName", instance.getName());
    line ("inputs", juce::String (instance.getTotalNumInputChannels()));
    line ("outputs", juce::String (instance.getTotalNumOutputChannels()));
    line ("acceptsMidi", juce::String (instance.acceptsMidi() ? 1 : 0));
    line ("producesMidi", juce::String (instance.producesMidi() ? 1 : 0));
    line ("hasEditor", juce::String (instance.hasEditor() ? 1 : 0));
    line ("numPrograms", juce::String (instance.getNumPrograms()));

    const auto& parameters = instance.getParameters();
    line ("numParameters", juce::String (parameters.size()));

    for (auto* parameter : parameters)
        out << "parameter." << parameter->getParameterIndex() << '\t' << parameter->getName (64) << '\n';

    if (description.pluginFormatName == "VST")
        if (auto* effect = static_cast<AEffect*> (instance.getPlatformSpecificData()))
            printVst2Effect (*effect, out);

    printVersionResource (binary, out);
}
