# Under AddressSanitizer and UBSan our own code is instrumented and the
# framework's is not.  The framework's module sources are a few very large
# units whose instrumented builds take most of that tree's build time, while
# what the sanitizers are there to catch is ours: every allocation and free,
# memcpy and the like are still watched in the framework's code through the
# runtime's interceptors, leaks are still found, and every access our code
# makes to what the framework hands it is checked.  (The fuzz targets keep
# the framework instrumented: there its parsers are what the inputs explore.)
#
# Included at the end of the top-level list file, once every target that
# compiles module sources exists.

if(NOT KESTRUNE_SANITIZER STREQUAL "address")
    return()
endif()

file(GLOB kestrune_framework_units "${JUCE_MODULES_DIR}/*/juce_*.cpp")

set(kestrune_framework_users kestrune_framework)
foreach(target KestruneNebulastride_VST3 KestruneNebulastride_LV2 KestruneNebulastride_Standalone
               KestruneNebulastride_VST kestrune_hosts_test)
    if(TARGET ${target})
        list(APPEND kestrune_framework_users ${target})
    endif()
endforeach()

set_source_files_properties(${kestrune_framework_units}
    TARGET_DIRECTORY ${kestrune_framework_users}
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=all)
