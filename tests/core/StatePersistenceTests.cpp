#include "presets/PresetClipboard.h"
#include "support/ProcessorHarness.h"
#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** Everything a state carries, as the processor reports it. */
struct Snapshot
{
    std::array<float, numParameters> normalized {};
    juce::String presetName;
    bool mixLock = false;
    int uiWidth = 0, uiHeight = 0;

    bool operator== (const Snapshot& other) const
    {
        // Bit for bit: a restore must give back the very same floats.
        return std::memcmp (normalized.data(), other.normalized.data(), sizeof (normalized)) == 0
            && presetName == other.presetName && mixLock == other.mixLock
            && uiWidth == other.uiWidth && uiHeight == other.uiHeight;
    }
};

Snapshot snapshotOf (KestruneNebulastride& processor)
{
    Snapshot s;
    for (int i = 0; i < numParameters; ++i)
        s.normalized[(size_t) i] = processor.getParameter (i);
    s.presetName = processor.getPresetName();
    s.mixLock = processor.isMixLocked();
    s.uiWidth = processor.getEditorWidth();
    s.uiHeight = processor.getEditorHeight();
    return s;
}

void PrintTo (const Snapshot& s, std::ostream* os)
{
    *os << "{";
    for (auto v : s.normalized)
        *os << juce::String (v, 9) << " ";
    *os << "'" << s.presetName << "' lock " << s.mixLock << " " << s.uiWidth << "x" << s.uiHeight << "}";
}

/** Moves every value off its default, with values that are not round in
    binary, and sets a name, the lock and a size. */
void configureEverything (KestruneNebulastride& processor)
{
    const float values[numParameters] = { 0.337f, 0.5f, 3.0f / 7.0f, 0.41f, 0.23f, 0.0f, 0.71f, 0.63f,
                                          0.83f, 0.07f, 0.61f, 0.29f, 0.17f, 0.0416667f, 0.9f, 0.1f, 0.2f, 0.3f };
    for (int i = 0; i < numParameters; ++i)
        processor.setParameter (i, values[i]);

    processor.setPresetName (juce::String::fromUTF8 (u8"Sp\u00e4te Halle & <Echo> \"1\""));
    processor.setMixLock (true);
    processor.setEditorSize (1640, 870);
}

std::vector<float> noise (size_t n, unsigned seed)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> v (n);
    for (auto& x : v)
        x = random.nextFloat() - 0.5f;
    return v;
}
} // namespace

TEST (StatePersistence, RoundTripRestoresEverythingAndPlaysIdentically)
{
    auto original = makePreparedProcessor();
    configureEverything (*original);
    settleSmoothing (*original);
    const auto state = saveState (*original);

    auto restored = makePreparedProcessor();
    restored->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (snapshotOf (*restored), snapshotOf (*original));

    // Restoring snaps the delay, so both play the same samples from the start.
    const auto left = noise (20000, 1), right = noise (20000, 2);
    const auto a = processStereo (*original, left, right);
    const auto b = processStereo (*restored, left, right);
    EXPECT_TRUE (a.first == b.first && a.second == b.second);
}

TEST (StatePersistence, WritesTheElementInTheDocumentedOrder)
{
    KestruneNebulastride processor;
    const auto state = saveState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KestruneNebulastride");

    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));

    EXPECT_EQ (names.joinIntoString (" "),
               "pluginVersion presetName Mix DelaySync DelayNote Delay_Ms DelayWarp Clear Feedback Density Width "
               "LowCut HighCut ModRate ModDepth Mode Reserved1 Reserved2 Reserved3 Reserved4 mixLock uiWidth uiHeight");
    EXPECT_EQ (xml->getStringAttribute ("pluginVersion"), JucePlugin_VersionString);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Default");
    EXPECT_EQ (xml->getStringAttribute ("mixLock"), "0");
    EXPECT_EQ (xml->getStringAttribute ("uiWidth"), "820");
    EXPECT_EQ (xml->getStringAttribute ("uiHeight"), "435");
}

TEST (StatePersistence, MissingAttributesKeepTheirValuesAndNonNumbersReadAsZero)
{
    KestruneNebulastride processor;
    processor.setParameter (mixIndex, 0.8f);
    processor.setParameter (feedbackIndex, 0.3f);
    processor.setPresetName ("Before");

    restoreXml (processor, R"(<KestruneNebulastride Feedback="0.9" Density="lots" uiWidth="900" uiHeight="478"/>)");

    EXPECT_FLOAT_EQ (processor.getParameter (mixIndex), 0.8f);
    EXPECT_FLOAT_EQ (processor.getParameter (feedbackIndex), 0.9f);
    EXPECT_FLOAT_EQ (processor.getParameter (densityIndex), 0.0f);
    EXPECT_EQ (processor.getPresetName(), ""); // a missing name is an empty one
}

TEST (StatePersistence, AnotherTagAppliesOnlyTheLockAndTheSize)
{
    KestruneNebulastride processor;
    configureEverything (processor);
    processor.setEditorSize (1000, 530);
    auto expected = snapshotOf (processor);

    restoreXml (processor, R"(<OtherPlugin Mix="0.1" presetName="Foreign" uiWidth="900" uiHeight="478"/>)");
    restoreXml (processor, R"(<kestrunenebulastride Mix="0.1" presetName="Case" uiWidth="900" uiHeight="478"/>)");

    expected.mixLock = false; // missing, so false
    expected.uiWidth = 900;
    expected.uiHeight = 478;
    EXPECT_EQ (snapshotOf (processor), expected);
}

TEST (StatePersistence, AStateWithoutAUsableSizeKeepsTheWindowSize)
{
    const char* sizes[] = { "", R"(uiWidth="900")", R"(uiWidth="0" uiHeight="0")", R"(uiWidth="100" uiHeight="53")",
                            R"(uiWidth="5000" uiHeight="2652")", R"(uiWidth="wide" uiHeight="tall")" };

    for (const auto* size : sizes)
    {
        SCOPED_TRACE (size);
        KestruneNebulastride processor;
        EXPECT_EQ (processor.getEditorWidth(), 820);
        restoreXml (processor, juce::String ("<KestruneNebulastride Mix=\"0.2\" ") + size + "/>");
        EXPECT_FLOAT_EQ (processor.getParameter (mixIndex), 0.2f);
        EXPECT_EQ (processor.getEditorWidth(), 820);
        EXPECT_EQ (processor.getEditorHeight(), 435);
    }
}

TEST (StatePersistence, MixLockDoesNotProtectMixFromARestore)
{
    KestruneNebulastride processor;
    processor.setMixLock (true);
    restoreXml (processor, R"(<KestruneNebulastride Mix="0.9" mixLock="0"/>)");
    EXPECT_FLOAT_EQ (processor.getParameter (mixIndex), 0.9f);
    EXPECT_FALSE (processor.isMixLocked());
}

TEST (StatePersistence, ASyncedStateHoldsItsSavedTimeUntilTheTempoStepSeesTheNewTempo)
{
    auto saved = makePreparedProcessor();
    saved->setParameter (delayNoteIndex, 4.0f / 7.0f); // "1/4"
    saved->setParameter (delaySyncIndex, 0.5f);        // "Note" at the starting 120 bpm: 500 ms
    const auto state = saveState (*saved);

    auto restored = makePreparedProcessor();
    setReal (*restored, delayMsIndex, 50.0f);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (restored->getEngine().controls().getDelayTimeMs(), 500.0f);
    EXPECT_EQ (restored->getParameter (delayMsIndex), saved->getParameter (delayMsIndex));

    TempoPlayHead at90 (90.0);
    restored->setPlayHead (&at90);
    processStereo (*restored, std::vector<float> (64), std::vector<float> (64));
    EXPECT_NEAR (restored->getEngine().controls().getDelayTimeMs(), 666.667f, 0.01f);
    EXPECT_EQ (restored->getParameter (delayMsIndex), saved->getParameter (delayMsIndex));
    restored->setPlayHead (nullptr);
}

TEST (StatePersistence, BadBlocksChangeNothing)
{
    KestruneNebulastride source;
    configureEverything (source);
    const auto good = saveState (source);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    const auto withLength = [&] (juce::uint32 length, size_t keep) {
        juce::MemoryBlock block (goodBytes, juce::jmin (keep, good.getSize()));
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        block.copyFrom (&littleEndian, 4, 4);
        return block;
    };

    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[0] ^= 1;

    juce::MemoryBlock invalidUtf8 (good);
    static_cast<unsigned char*> (invalidUtf8.getData())[40] = 0xff;

    const auto deepNesting = juce::String::repeatedString ("<a>", 200000);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", {} },
        { "the eight header bytes alone", juce::MemoryBlock (goodBytes, 8) },
        { "truncated in the middle", juce::MemoryBlock (goodBytes, good.getSize() / 2) },
        { "wrong magic number", wrongMagic },
        { "length field 0", withLength (0, good.getSize()) },
        { "negative length field", withLength (0x80000000u, good.getSize()) },
        { "huge length field over a truncated text", withLength (0x7fffffffu, good.getSize() - 20) },
        { "text that is not XML", binaryOf ("KestruneNebulastride Mix=0.1") },
        { "invalid UTF-8", invalidUtf8 },
        { "unclosed element", binaryOf (R"(<KestruneNebulastride Mix="0.1")") },
        { "nesting deep enough to overflow the parser's stack", binaryOf (deepNesting) },
        { "a document type declaration", binaryOf (R"(<!DOCTYPE x [<!ENTITY a "<b/>">]><KestruneNebulastride Mix="0.1"/>)") },
    };

    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        KestruneNebulastride processor;
        const auto before = snapshotOf (processor);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (snapshotOf (processor), before);
    }
}

TEST (StatePersistence, EveryTruncationOfAStateEitherRestoresAllOrNothing)
{
    KestruneNebulastride source;
    configureEverything (source);
    const auto good = saveState (source);
    const auto complete = snapshotOf (source);

    auto processor = std::make_unique<KestruneNebulastride>();
    const auto untouched = snapshotOf (*processor);

    // The length field keeps claiming the whole text, as in a block cut short
    // on its way from disk.  The block ends with the text's zero byte, so
    // every block shorter than the text lacks part of the element.
    for (size_t size = 0; size <= good.getSize(); ++size)
    {
        processor->setStateInformation (good.getData(), (int) size);
        const auto after = snapshotOf (*processor);

        if (size + 1 < good.getSize())
        {
            ASSERT_EQ (after, untouched) << "applied at " << size << " of " << good.getSize() << " bytes";
        }
        else
        {
            ASSERT_EQ (after, complete) << "not restored at " << size << " of " << good.getSize() << " bytes";
            processor = std::make_unique<KestruneNebulastride>();
        }
    }
}

TEST (StatePersistence, HostileValuesAreStoredOrIgnoredAndTheAudioStaysFinite)
{
    auto processor = makePreparedProcessor();
    restoreXml (*processor, R"(<KestruneNebulastride Mix="1e30" DelaySync="-7" DelayNote="nan" Delay_Ms="1e30" )"
                            R"(DelayWarp="-1e30" Feedback="inf" Density="1e300" Width="-5" LowCut="-1e9" )"
                            R"(HighCut="-1e9" ModRate="1e30" ModDepth="1e30" Mode="1e30"/>)");

    // Finite values are limited to 0..1; values that are not finite numbers
    // change nothing.
    EXPECT_EQ (processor->getParameter (mixIndex), 1.0f);
    EXPECT_EQ (processor->getParameter (widthIndex), 0.0f);
    EXPECT_EQ (processor->getParameter (delayNoteIndex), processor->getParameterDefaultValue (delayNoteIndex));
    EXPECT_EQ (processor->getParameter (feedbackIndex), processor->getParameterDefaultValue (feedbackIndex));
    EXPECT_EQ (processor->getParameter (densityIndex), processor->getParameterDefaultValue (densityIndex)); // 1e300 is no float

    const auto out = processStereo (*processor, noise (48000, 3), noise (48000, 4));
    for (const auto* channel : { &out.first, &out.second })
    {
        for (auto sample : *channel)
        {
            ASSERT_TRUE (std::isfinite (sample));
        }
    }
}

TEST (StatePersistence, AProjectSavedWithANameXmlCannotHoldLoadsWithoutThoseCharacters)
{
    // Version 1.0.0 kept any name it was given and wrote each character XML
    // does not allow as a reference to it ("&#27;"), which every other XML
    // reader refuses.  Such a project must still restore all its settings;
    // only the name loses those characters.  The block is made as 1.0.0
    // made it: the framework's writer, given the name as it was held.
    struct Case
    {
        const char* what;
        std::string heldName, reference, restoredName;
    };

    const Case cases[] = {
        { "a terminal colour code", "\x1b[31mred", "&#27;[31mred", "[31mred" },
        { "a lone surrogate", "a\xed\xa0\x80"
                              "b",
          "a&#55296;b", "ab" },
        { "a code point beyond Unicode", "x\xf4\x90\x80\x80", "x&#1114112;", "x" },
        { "a non-character", "y\xef\xbf\xbf", "y&#65535;", "y" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KestruneNebulastride source;
        configureEverything (source);

        auto element = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (saveState (source).getData()) + 8));
        ASSERT_NE (element, nullptr);
        element->setAttribute ("presetName", juce::String::fromUTF8 (c.heldName.data(), (int) c.heldName.size()));
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*element, block);
        const auto blockText = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8);
        ASSERT_TRUE (blockText.contains (juce::String (c.reference))) << blockText;

        KestruneNebulastride restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        auto expected = snapshotOf (source);
        expected.presetName = juce::String::fromUTF8 (c.restoredName.data(), (int) c.restoredName.size());
        EXPECT_EQ (snapshotOf (restored), expected);

        // The same element kept as clipboard text (or a preset file) loads
        // as a preset, the name as the restore cleaned it.
        KestruneNebulastride pasted;
        loadPresetFromText (pasted, blockText);
        EXPECT_EQ (pasted.getPresetName(), expected.presetName);
    }
}

TEST (StatePersistence, AStateOfAnyVersionRestoresAsThisVersionsOwn)
{
    // The restore reads the version a state names, and no release so far has
    // changed what an attribute means: a state from an older or a newer
    // release, or one that names no version, restores all it holds.
    KestruneNebulastride source;
    configureEverything (source);
    const auto expected = snapshotOf (source);
    const auto state = saveState (source);
    const auto element = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (element, nullptr);

    const std::optional<juce::String> versions[] = { juce::String ("0.9.0"), juce::String (JucePlugin_VersionString),
                                                     juce::String ("2.0.0"), juce::String ("not a version"),
                                                     std::nullopt };

    for (const auto& version : versions)
    {
        SCOPED_TRACE (version.value_or ("no pluginVersion").toStdString());
        juce::XmlElement written (*element);
        if (version.has_value())
            written.setAttribute ("pluginVersion", *version);
        else
            written.removeAttribute ("pluginVersion");

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (written, block);
        KestruneNebulastride restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (snapshotOf (restored), expected);
    }
}
