# The plug-in: the processor with its editor, in every host format.
#
# juce_add_plugin creates the static "shared code" target KestruneNebulastride,
# which every format (VST3, VST, LV2, Standalone, and AAX when its SDK is
# given) links.  It holds only the plug-in entry (plugin/), which joins the
# processor library (core/ and presets/) to the editor library (editor/); the
# framework's own sources are compiled once, into kestrune_framework
# (cmake/KestruneFrameworkLibrary.cmake).  The renderer, the headless tools
# and the tests link the same processor library, so what the tests check is
# what ships.

# Windows: the VST 2 and the VST3, as Windows hosts load them.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(KESTRUNE_FORMATS VST3 VST)
else()
    set(KESTRUNE_FORMATS VST3 VST LV2 Standalone)
endif()

if(KESTRUNE_AAX_SDK)
    juce_set_aax_sdk_path("${KESTRUNE_AAX_SDK}")
    list(APPEND KESTRUNE_FORMATS AAX)
endif()

# The VST 2 format is built from our own interface header (vst2/), written
# from the interface's published binary layout; KESTRUNE_VST2_SDK may name
# another folder that holds pluginterfaces/vst2.x/aeffect.h and aeffectx.h.
if(KESTRUNE_VST2_SDK)
    juce_set_vst2_sdk_path("${KESTRUNE_VST2_SDK}")
else()
    juce_set_vst2_sdk_path("${CMAKE_SOURCE_DIR}/vst2")
endif()

# Chosen once and never changed: hosts store it in their sessions, and every
# LV2 parameter URI is formed from it.
set(KESTRUNE_LV2_URI "https://kestrune-dsp.example/plugins/nebulastride")

juce_add_plugin(KestruneNebulastride
    PRODUCT_NAME "KestruneNebulastride"
    COMPANY_NAME "Kestrune DSP, LLC"
    COMPANY_WEBSITE "https://kestrune-dsp.example"
    BUNDLE_ID "com.KestruneDSP.KestruneNebulastride"
    DESCRIPTION "KNebulastr"
    VERSION "${PROJECT_VERSION}"
    PLUGIN_MANUFACTURER_CODE Kstr
    PLUGIN_CODE nBls
    FORMATS ${KESTRUNE_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Reverb Delay
    VST2_CATEGORY kPlugCategEffect
    AAX_IDENTIFIER "com.KestruneDSP.KestruneNebulastride"
    AAX_CATEGORY AAX_ePlugInCategory_Reverb
    LV2URI "${KESTRUNE_LV2_URI}"
    LV2_SHARED_LIBRARY_NAME KestruneNebulastride)

# The standalone application is our own (plugin/StandaloneApplication.cpp):
# the framework's plug-in window, which also says so when no audio device opens.
if(TARGET KestruneNebulastride_Standalone)
    target_compile_definitions(KestruneNebulastride_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
    set(KESTRUNE_STANDALONE_SOURCE "${CMAKE_SOURCE_DIR}/plugin/StandaloneApplication.cpp")
    target_sources(KestruneNebulastride_Standalone PRIVATE "${KESTRUNE_STANDALONE_SOURCE}")
    set_source_files_properties("${KESTRUNE_STANDALONE_SOURCE}" PROPERTIES
        COMPILE_OPTIONS "$<TARGET_PROPERTY:kestrune_warnings,INTERFACE_COMPILE_OPTIONS>")
endif()

# The VST 2 plug-in is one shared object named as the product, as hosts list
# it: KestruneNebulastride.so here, KestruneNebulastride.dll on Windows (a
# module library would otherwise take the "lib" prefix). Built from our own
# header, it also compiles the checks that pin that header's layouts for the
# target at hand.
set_target_properties(KestruneNebulastride_VST PROPERTIES PREFIX "")
if(NOT KESTRUNE_VST2_SDK)
    target_sources(KestruneNebulastride_VST PRIVATE "${CMAKE_SOURCE_DIR}/vst2/LayoutChecks.cpp")
endif()

# Windows VST 2 hosts look for the entry point under two names; the
# framework's wrapper exports the second (main) only for Microsoft's compiler.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND TARGET KestruneNebulastride_VST)
    target_sources(KestruneNebulastride_VST PRIVATE "${CMAKE_SOURCE_DIR}/vst2/windows-exports.def")
endif()

# Every Windows binary carries a version resource (company, product,
# description, version), which the framework writes for applications only:
# its own generator makes the same for the plug-ins.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    foreach(format IN LISTS KESTRUNE_FORMATS)
        _juce_add_resources_rc(KestruneNebulastride KestruneNebulastride_${format})
    endforeach()
endif()

# The VST3 wrapper tells the host of restored values only once the host's
# state call has returned (Ardour 7.3 would otherwise stop for good).
include(KestruneVst3Wrapper)

# The framework's generated LV2 description is corrected and the factory
# presets are added to the bundle by tools/lv2-description, after every link.

# The plug-in entry: createPluginFilter, and the editor the plug-in opens.
target_sources(KestruneNebulastride PRIVATE "${CMAKE_SOURCE_DIR}/plugin/KestruneNebulastridePlugin.cpp")
target_link_libraries(KestruneNebulastride
    PRIVATE
        kestrune_editor
        kestrune_warnings
    PUBLIC
        juce::juce_recommended_config_flags)
