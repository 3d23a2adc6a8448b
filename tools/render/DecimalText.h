#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

/** Whether a text is a decimal number and nothing else:
    [+-]digits[.digits][e[+-]digits], with at least one digit before the
    exponent; no blanks, no "nan" or "inf", no hexadecimal.

    The command line takes only such numbers, and the renderer holds the
    numbers of state and preset files to the same grammar when it tells the
    user which values the plug-in could not read as written. */
bool isDecimalNumber (const std::string& text);

/** A decimal number and nothing else (isDecimalNumber), converted.

    std::strtod would accept leading blanks, trailing junk, "nan", "inf" and
    hexadecimal; a render setting that silently read as something else is worse
    than an error, so the grammar is checked first and the conversion after it
    (std::from_chars, which ignores the locale).  Converting straight to the
    target type matters for floats: "%.9g" of a float reads back as that very
    float, which a detour through double does not always guarantee.
*/
template <typename Number>
std::optional<Number> parseStrictNumber (const std::string& token)
{
    if (! isDecimalNumber (token))
        return std::nullopt;

    const auto n = token.size();

    // from_chars takes no leading '+'.
    const auto* first = token.data() + (token[0] == '+' ? 1 : 0);
    const auto* last = token.data() + n;
    Number value {};
    const auto [end, error] = std::from_chars (first, last, value);

    if (error != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}
