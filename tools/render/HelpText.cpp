#include "HelpText.h"

#include "AutomationFile.h"
#include "ChoiceParameters.h"
#include "CommandLine.h"
#include "Demo.h"
#include "WavFiles.h"

#include "core/KestruneNebulastride.h"
#include "presets/PresetFolders.h"

#include <cstdio>

namespace
{
juce::String shortNumber (double value)
{
    // Nine significant digits give back the very float: with fewer, a choice
    // value such as 2/24 would read back just below its step and select the
    // choice before it.
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

/** Joins the entries with ", ", breaking lines before 80 columns. */
juce::String wrapped (const juce::StringArray& entries, int indent)
{
    constexpr int width = 79;
    juce::String text;
    auto column = indent;

    for (int i = 0; i < entries.size(); ++i)
    {
        const auto entry = entries[i] + (i + 1 < entries.size() ? "," : "");

        if (i > 0 && column + 1 + entry.length() > width)
        {
            text << "\n"
                 << juce::String::repeatedString (" ", indent);
            column = indent;
        }
        else if (i > 0)
        {
            text << " ";
            ++column;
        }

        text << entry;
        column += entry.length();
    }

    return text;
}

juce::String describeParameters()
{
    KestruneNebulastride processor;

    const auto textAt = [&processor] (int index, float normalized) {
        processor.setParameter (index, normalized);
        return processor.getParameterText (index).trim();
    };

    juce::String ranges, choices;

    for (int index = 0; index < processor.getNumParameters(); ++index)
    {
        const auto name = processor.getParameterName (index);
        const auto defaultValue = processor.getParameterDefaultValue (index);

        if (const auto* choice = findChoiceParameter (name))
        {
            choices << "  " << name.paddedRight (' ', 11);
            juce::StringArray entries;

            for (const auto realValue : choice->realValues)
            {
                const auto normalized = processor.toNormalized (index, (float) realValue);
                entries.add (juce::String (realValue) + " " + textAt (index, normalized)
                             + " (" + shortNumber (normalized) + ")");
            }

            choices << wrapped (entries, 13) << "\n";
            ranges << "  " << name.paddedRight (' ', 11) << juce::String ("choice, see below").paddedRight (' ', 24);
        }
        else
        {
            const auto low = textAt (index, 0.0f);
            const auto high = textAt (index, 1.0f);
            ranges << "  " << name.paddedRight (' ', 11) << (low + " .. " + high).paddedRight (' ', 24);
        }

        ranges << "  default " << textAt (index, defaultValue)
               << " (" << shortNumber (defaultValue) << ")\n";
    }

    return "Parameters: display range from host value 0 to 1, and the default (host value):\n" + ranges
         + "\nChoices: --text number, display text and (--set value):\n" + choices;
}

juce::String usageSection()
{
    return "Usage: kestrune-render IN.wav OUT.wav [SETTINGS] [--automate FILE] [--block N]\n"
           "                      [--bpm BPM] [--tail SECONDS] [--state-out FILE]\n"
           "                      [--save-preset FILE] [--force]\n"
           "       kestrune-render [SETTINGS] --state-out FILE | --save-preset FILE\n"
           "                      [--force]\n"
           "       kestrune-render --demo DIR\n"
           "       kestrune-render --list-presets | --list-modes | --version | --help\n"
           "SETTINGS: [--state-in FILE] [--preset PRESET] [--preset-name NAME]\n"
           "          [--set NAME=VALUE]... [--text NAME=TEXT]...\n";
}

juce::String audioFilesSection()
{
    return "Renders a WAV file offline through the KestruneNebulastride processor, the same\n"
           "code the plug-in runs, driven the way a host bounces a track.\n"
           "\n"
           "IN.wav    a WAV file (RIFF or RF64, plain or extensible format) of 16-, 24- or\n"
           "          32-bit integer or 32- or 64-bit float samples, mono or stereo, at\n"
           "          8000 to 384000 Hz; the render runs at the file's rate.  64-bit float\n"
           "          samples are rounded to 32-bit float, the processor's own type.  A\n"
           "          mono file feeds the processor's mono-in, stereo-out layout.  A file\n"
           "          cut short (less audio than its header declares) renders only the\n"
           "          audio that is there, with a warning giving both lengths; one that\n"
           "          gets shorter while it is read renders silence from where its audio\n"
           "          ended, with a warning saying where.  The audio is found as sox and\n"
           "          libsndfile find it, whatever the RIFF size says and whatever other\n"
           "          chunks there are; a file whose audio cannot be told without a guess\n"
           "          (two audio chunks, two format chunks that differ, a chunk claiming\n"
           "          more than the file holds) and any other kind of file are refused,\n"
           "          saying what the file is.\n"
           "          A named pipe (or /dev/stdin) is read to its end first, with a note\n"
           "          if nothing comes for a second; a folder, a device or a socket is\n"
           "          refused.\n"
           "OUT.wav   32-bit float stereo WAV (format 3, with its extension size and frame\n"
           "          count) at the same rate, as long as the input plus the tail.\n"
           "          - is standard output: the WAV can be piped to another program\n"
           "          (kestrune-render in.wav - | sox -t wav - ...).\n";
}

juce::String outputFilesSection()
{
    return "Where the outputs go (OUT.wav, --state-out, --save-preset): a regular file\n"
           "(or a new one) is written under a temporary name in its folder, proven\n"
           "whole (on the disk, as long as what was written, its folder still in its\n"
           "place) and only then renamed over it, so a failed or interrupted command\n"
           "leaves no partial file and the earlier one as it was.  A symbolic link is\n"
           "followed: the file it leads to is written so, and the link stays.  A named\n"
           "pipe, a character device (/dev/null) and - are written straight into.  A\n"
           "folder, a block device or a socket is refused.  Before anything is rendered\n"
           "or written, every output is checked: one that is an input (IN.wav,\n"
           "--state-in, the --preset file) or another output, by any name (a link, ..,\n"
           "/dev/stdout), a missing folder, a folder that cannot be written, a read-only\n"
           "file (without --force) or a standard output that was closed stops the\n"
           "command, and nothing is written.  Ctrl-C, SIGTERM and SIGHUP remove the\n"
           "temporary files and end the command with status 130, 143 and 129; one that\n"
           "was ignored when the command started (nohup) stays ignored.  File names are\n"
           "taken as the bytes given; messages show bytes that are no text as \\xNN.\n";
}

juce::String orderSection()
{
    return "Order: the processor is created and prepared (sample rate, block size), the\n"
           "state of --state-in is restored, the --preset is loaded, --preset-name is\n"
           "set, every --set and --text is applied in command-line order (a later one\n"
           "wins).  Then, as when a host plays a loaded session, the tempo of --bpm is\n"
           "applied as the first block would apply it, and the delay time and warp\n"
           "start at their settings (no glide from earlier values; changes made while\n"
           "audio plays still glide).  Then the input is processed in host blocks,\n"
           "followed by the tail of silence, the changes of --automate made as they\n"
           "fall due.  --state-out and --save-preset are written last, with the\n"
           "settings as the automation left them.\n"
           "Without IN.wav and OUT.wav nothing is rendered: the settings are applied and\n"
           "the files asked for are written.\n";
}

juce::String settingOptions()
{
    return "  --set NAME=VALUE    set a parameter to a host value from 0 to 1, as automation\n"
           "                      does (--set Mix=0.25 is 25 % wet).\n"
           "  --text NAME=TEXT    set a parameter as if TEXT were typed into its value label:\n"
           "                      the number in the parameter's own unit, limited to its\n"
           "                      range (--text Delay_Ms=750, --text Mix=30, --text Mode=5).\n"
           "                      A unit may follow the number: k or kHz on a frequency\n"
           "                      (--text HighCut=5k is 5000 Hz), s on Delay_Ms (--text\n"
           "                      Delay_Ms=1.5s is 1500 ms); ms, Hz, % and other letters\n"
           "                      change nothing.  The number is read from the digits,\n"
           "                      '.' and '-' of TEXT alone, up to a ',' (so 1,5 is 1 and\n"
           "                      2e3 is 23).  A value outside the range, or a choice\n"
           "                      number that is none of the choices, gets a warning that\n"
           "                      says what it became.\n";
}

// The help text is laid out here as it reads on screen.
// clang-format off
juce::String renderOptions()
{
    juce::String text;
    text << "  --block N           host block size in samples, 1 to "
         << CommandLineLimits::maxBlockSize
         << " (default " << RenderSettings::defaultBlockSize << ");\n"
            "                      the last block may be shorter.\n"
            "  --bpm BPM           tempo reported by a playing transport on every block, 1 to\n"
            "                      999 (used by the synced delay times); without it the\n"
            "                      processor has no play head and a synced delay runs at\n"
            "                      120 bpm, which a note on stderr points out.\n"
            "  --tail SECONDS      seconds of silence processed after the input so that the\n"
            "                      echoes can ring out, 0 to 3600 (default 0).\n"
            "  --automate FILE     change parameters, and the tempo, while the audio plays,\n"
            "                      as a host's automation does: one change a line of FILE\n"
            "                      (see Automation below).\n";
    return text;
}

juce::String automationSection()
{
    juce::String text;
    text << "Automation (--automate FILE): one change a line, at a time in seconds from the\n"
            "input's first sample:\n"
            "  SECONDS NAME=VALUE      a host value from 0 to 1, as --set takes it\n"
            "  SECONDS text NAME=TEXT  a typed text, as --text takes it\n"
            "  SECONDS bpm=BPM         the tempo from then on, 1 to 999 (with --bpm only)\n"
            "A value without the word text is a host value: Mix=1 is 100 %, Mix=50 is\n"
            "refused.  The times never go back; changes at one time apply in the file's\n"
            "order.  Blank lines and everything from a # on are ignored.  Each time is\n"
            "rounded to the nearest sample (halves up); the host block is split there\n"
            "and the change made between its two parts, as a host's sample-accurate\n"
            "automation does.  The processor takes Mix from that very sample, the other\n"
            "parameters and the tempo from its next 32-sample block step; the delay and\n"
            "warp glide to their new values, and a change of Mode or Clear empties the\n"
            "delay lines.  So the output is the same bit for bit at every --block (but\n"
            "where the output guard mutes: it mutes whole blocks).  The settings apply\n"
            "first; a change at 0 s comes after them, still before the first sample, and\n"
            "its delay and warp start at once, as the settings' do.  FILE must be a\n"
            "regular file of at most "
         << kestrune::settingsfile::describeSize (AutomationFile::maxSize)
         << ".  A line that cannot be read stops the command\n"
            "(exit status 1), naming the file and the line; a change at or after the\n"
            "end of the render, and a second change of a parameter at one sample, get a\n"
            "warning.\n";
    return text;
}

juce::String stateAndPresetOptions()
{
    return "  --state-in FILE     restore a saved state: the block of bytes a host keeps in\n"
           "                      its project for the plug-in (and --state-out writes).\n"
           "                      A file that is not a KestruneNebulastride state, or not a\n"
           "                      regular file of at most 1 MiB, is refused.\n"
           "  --state-out FILE    write the plug-in's state block after the settings and\n"
           "                      the render, for a host (or --state-in) to restore.\n"
           "                      A synced delay's Delay_Ms holds the time at the tempo\n"
           "                      known when it was set (120 bpm while the settings are\n"
           "                      applied); a host recomputes it from its own tempo.\n"
           "  --preset PRESET     load a preset as the plug-in's preset menu does: Delay_Ms\n"
           "                      first, so a synced preset takes the tempo's time.  PRESET\n"
           "                      is a preset file (.kpreset) or, if no such file exists,\n"
           "                      the name of an installed one, as --list-presets shows it\n"
           "                      (case ignored; its folders may come first, as in\n"
           "                      \"Halls/Concert Hall\").  A name that fits several presets\n"
           "                      is refused, with each listed.  A file that is not a\n"
           "                      KestruneNebulastride preset, or not a regular file of at\n"
           "                      most 1 MiB (what the plug-in loads), is refused.\n"
           "  --preset-name NAME  the preset name stored by --state-out and --save-preset.\n"
           "  --save-preset FILE  write the settings as a preset file (.kpreset), as the\n"
           "                      preset menu's \"Save as...\" does.\n"
           "  --force             replace outputs that are read-only (no write permission\n"
           "                      for you, or none for anyone, as after chmod a-w; that\n"
           "                      counts for root too; on Windows the read-only attribute).\n"
           "                      Immutable files are never replaced.\n";
}

juce::String commandOptions()
{
    juce::String text;
    text << "  --demo DIR          synthesize a short dry phrase (48000 Hz stereo), write it\n"
            "                      as DIR/dry.wav and render it through each of the eight\n"
            "                      modes, one file per mode (DIR/gemini.wav, ...), each until\n"
            "                      its tail has died away below -60 dBFS (at most "
         << (int) Demo::longestTailSeconds << " s).\n"
            "                      DIR is created if missing; files in it are replaced.\n"
            "  --list-presets      list the presets the plug-in's preset menu shows, one per\n"
            "                      line: kind (User, Factory, Designer), sub-menus, name and\n"
            "                      file, separated by tabs, in the menu's order.\n"
            "  --list-modes        list the modes, one per line in the order of the Mode\n"
            "                      choice: choice number (for --text Mode=), host value\n"
            "                      (for --set Mode=), name and golden file name under\n"
            "                      tests/engine/golden/, separated by tabs.\n"
            "  --version           show the renderer's version (the plug-in's).\n"
            "  --help, -h          show this text.\n"
            "  --                  everything after it is a file name.\n";
    return text;
}

juce::String presetFoldersSection()
{
    const auto presetsBelow = kestrune::presetFolders::relativePath();
    juce::String text;
   #if JUCE_WINDOWS
    text << "Installed presets are in the plug-in's preset folders, below the\n"
            "  machine-wide application data folder:\n"
            "  C:\\ProgramData\\" << presetsBelow.replaceCharacter ('/', '\\') << "\\{Factory,User,Designer}.\n";
   #else
    text << "Installed presets are in the plug-in's preset folders, on Linux below\n"
            "  ~/.config/" << presetsBelow << "/: User (always),\n"
            "  Factory and Designer unless they are installed machine-wide, below\n"
            "  /opt/" << presetsBelow << "/.\n";
   #endif
    return text;
}
// clang-format on

juce::String exitStatusSection()
{
    return "Exit status: 0 on success, 2 for a wrong command line, 1 when reading,\n"
           "rendering or writing fails (a preset name that fits no preset or several\n"
           "included), 130, 143 or 129 when ended by Ctrl-C, SIGTERM or SIGHUP.  Errors\n"
           "are reported in one line on stderr (a preset name that fits several is\n"
           "followed by one line per preset).  Warnings and notes take one line each on\n"
           "stderr and leave the exit status at 0: a file cut short or shortened while\n"
           "it was read, output muted by the output guard (how much of it), a synced\n"
           "delay without --bpm, a change of --automate that never applies or shares\n"
           "its sample with another of the same parameter, and every value the\n"
           "processor does not take as given: a value in a state or preset file that\n"
           "is not a number, lies outside 0 to 1, is not finite or is missing, a typed\n"
           "value (--text, or text in --automate) outside its parameter's range or not\n"
           "one of its choices, a Mode that names no mode; each says what the value\n"
           "became.\n";
}
} // namespace

juce::String makeHelpText()
{
    juce::String text;
    text << usageSection() << "\n"
         << audioFilesSection() << "\n"
         << outputFilesSection() << "\n"
         << orderSection() << "\n"
         << "Options:\n"
         << settingOptions()
         << renderOptions()
         << stateAndPresetOptions()
         << commandOptions() << "\n"
         << automationSection() << "\n"
         << presetFoldersSection() << "\n"
         << "Units: % percent, ms milliseconds, Hz hertz.\n"
         << "\n"
         << describeParameters()
         << "\n"
         << exitStatusSection();
    return text;
}
