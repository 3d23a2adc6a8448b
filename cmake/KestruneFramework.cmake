# The plug-in framework: Debian's JUCE 7.0.5.
#
# On Linux its own package configuration is used as it stands.  A Windows
# cross-build cannot use it so: the package names its module folder by an
# absolute path, and one header there does not compile for 32-bit Windows
# with MinGW's GCC (juce_win32_ComSmartPtr.h replaces the compiler's
# __uuidof with a template of its own, which GCC 12 rejects inside the
# accessibility code).  So for Windows the module folder is copied into the
# build folder, that one condition is changed to what 64-bit MinGW already
# takes (the compiler's own __uuidof), and the modules are added from the
# copy with the framework's own CMake functions.  Nothing else of the
# framework changes.

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
    find_package(JUCE CONFIG REQUIRED)
    return()
endif()

# The build machine's framework package: its CMake functions, its module
# folder and its code generator (juceaide), which runs here at build time.
find_path(kestrune_juce_cmake_dir JUCEModuleSupport.cmake
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib/x86_64-linux-gnu /usr/lib
    PATH_SUFFIXES cmake/JUCE-7.0.5
    NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
find_program(kestrune_juceaide juceaide
    PATHS /usr/lib/x86_64-linux-gnu/juce /usr/lib/juce
    NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
set(kestrune_juce_installed_modules /usr/share/juce/modules)

set(kestrune_juce_modules "${CMAKE_BINARY_DIR}/juce-modules")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${kestrune_juce_installed_modules}/juce_core/native/juce_win32_ComSmartPtr.h")

# Copied with their timestamps, and the changed header written only when its
# text changes, so that configuring again rebuilds nothing.
set(kestrune_com_relative juce_core/native/juce_win32_ComSmartPtr.h)
file(COPY "${kestrune_juce_installed_modules}/" DESTINATION "${kestrune_juce_modules}"
    PATTERN juce_win32_ComSmartPtr.h EXCLUDE)

file(READ "${kestrune_juce_installed_modules}/${kestrune_com_relative}" kestrune_com)
set(kestrune_com_from "#if (JUCE_MINGW && JUCE_32BIT) || (! defined (_MSC_VER) && ! defined (__uuidof))")
set(kestrune_com_to "#if (! defined (_MSC_VER) && ! defined (__uuidof))")
string(FIND "${kestrune_com}" "${kestrune_com_from}" kestrune_com_at)
if(kestrune_com_at EQUAL -1)
    message(FATAL_ERROR "The framework's ${kestrune_com_relative} no longer holds \"${kestrune_com_from}\": "
                        "see cmake/KestruneFramework.cmake")
endif()
string(REPLACE "${kestrune_com_from}" "${kestrune_com_to}" kestrune_com "${kestrune_com}")
file(WRITE "${CMAKE_BINARY_DIR}/juce_win32_ComSmartPtr.h.changed" "${kestrune_com}")
file(COPY_FILE "${CMAKE_BINARY_DIR}/juce_win32_ComSmartPtr.h.changed"
    "${kestrune_juce_modules}/${kestrune_com_relative}" ONLY_IF_DIFFERENT)

add_executable(juce::juceaide IMPORTED)
set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${kestrune_juceaide}")

set(JUCE_MODULES_DIR "${kestrune_juce_modules}" CACHE INTERNAL "The path to JUCE modules")
include("${kestrune_juce_cmake_dir}/JUCEModuleSupport.cmake")
include("${kestrune_juce_cmake_dir}/JUCEUtils.cmake")

foreach(kestrune_module
        juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_plugin_client
        juce_audio_processors juce_audio_utils juce_core juce_data_structures juce_dsp
        juce_events juce_graphics juce_gui_basics juce_gui_extra)
    juce_add_module("${kestrune_juce_modules}/${kestrune_module}" ALIAS_NAMESPACE juce)
endforeach()
