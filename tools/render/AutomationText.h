#pragma once

#include "RenderSettings.h"

#include <string>
#include <vector>

/** The text of an --automate file: parameter changes made while the audio
    plays, one a line, as a host's automation makes them.

        # SECONDS  CHANGE
        0.5        Mix=1              a host value from 0 to 1, as --set takes it
        1.25       text Delay_Ms=450  a typed text, as --text takes it
        2          bpm=90             the transport's tempo (with --bpm only)

    A change is a host value unless the word "text" comes first: a bare
    "Mix=50" is refused rather than read as 50 %, so that no value means one
    thing at 0.5 and another at 50.  SECONDS is a decimal number from 0 on,
    counted from the input's first sample; the times never go back, and
    changes at one time apply in the file's order.  Blanks (spaces, tabs)
    separate the time from the change and may stand around the '='; a typed
    text runs to the end of the line.  Everything from a '#' on is a
    comment; blank lines, line ends of either system and a UTF-8 byte order
    mark at the start are taken as they come.

    Pure: the text is read, nothing else is touched, so the fuzz target of
    the command line reads it too. */
namespace AutomationText
{
/** The changes, or why the text holds none that can be made. */
struct Parsed
{
    std::vector<TimedChange> changes; // in the file's order
    std::string error;                // empty: read
    int errorLine = 0;                // the line the error is on; 0: the text as a whole

    bool ok() const noexcept { return error.empty(); }
};

/** Reads a file's text.  Parameter names are resolved against
    parameterNames (the processor's, in index order); a tempo change is
    refused unless transportRuns (--bpm was given). */
Parsed parse (const std::string& text, const std::vector<std::string>& parameterNames, bool transportRuns);

/** A piece of the file as messages quote it: in single quotes, printable
    ASCII as it is and every other byte as \xNN (so that a message stays one
    line of plain text whatever the file holds), a long piece cut short. */
std::string quotedPiece (const std::string& piece);
} // namespace AutomationText
