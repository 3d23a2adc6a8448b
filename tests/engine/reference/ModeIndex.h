#pragma once

/** The eight reverb modes, in the order of the Mode choice (value k selects
    index k - 1).  Indices above 7 run the Sagittarius network. */
namespace kestrune::reference
{
constexpr int numModes = 8;

constexpr const char* modeNames[numModes] = { "Gemini", "Hydra", "Centaurus", "Sagittarius",
                                              "Great Annihilator", "Andromeda", "Lyra", "Capricorn" };
} // namespace kestrune::reference
