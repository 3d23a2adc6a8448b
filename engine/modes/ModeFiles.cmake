# The modes: every source file of engine/modes/ but the table is one mode,
# its network and its row (ModeTable.h).  The engine and the plain reference
# engine the tests hold it to (tests/engine/reference/modes/, a file of the
# same name for each mode) both build from this list, which the files of the
# folder make: a new mode is a new file there, and the build finds it.
file(GLOB KESTRUNE_MODE_FILES RELATIVE "${CMAKE_CURRENT_LIST_DIR}" CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
list(REMOVE_ITEM KESTRUNE_MODE_FILES ModeTable.cpp)

# Writes FILE for the table (ModeTable.cpp): an include of every mode file,
# then KESTRUNE_MODE_ROWS, the list of their rows.  A mode file Name.cpp
# defines its row as nameMode.
function(kestrune_write_mode_list file)
    set(includes "")
    set(rows "")
    foreach(mode_file IN LISTS KESTRUNE_MODE_FILES)
        get_filename_component(stem "${mode_file}" NAME_WE)
        string(SUBSTRING "${stem}" 0 1 first)
        string(SUBSTRING "${stem}" 1 -1 rest)
        string(TOLOWER "${first}" first)
        string(APPEND includes "#include \"engine/modes/${mode_file}\"\n")
        list(APPEND rows "${first}${rest}Mode")
    endforeach()
    list(JOIN rows ", " rows)
    file(CONFIGURE OUTPUT "${file}" CONTENT
         "// Written by the build (engine/modes/ModeFiles.cmake): the files of engine/modes/.\n${includes}\n#define KESTRUNE_MODE_ROWS ${rows}\n"
         @ONLY)
endfunction()
