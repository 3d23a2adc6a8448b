# The modes, one source file each, in the engine (engine/modes/) and in the
# plain reference engine the tests hold it to (tests/engine/reference/modes/):
# both build this list.
set(KESTRUNE_MODE_FILES
    Gemini.cpp
    Hydra.cpp
    Centaurus.cpp
    Sagittarius.cpp
    GreatAnnihilator.cpp
    Andromeda.cpp
    Lyra.cpp
    Capricorn.cpp)
