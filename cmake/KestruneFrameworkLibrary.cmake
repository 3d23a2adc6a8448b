# kestrune_framework: the framework's module sources, compiled once.
#
# Every binary of ours needs the framework, and a module's sources must be
# compiled exactly once per binary: the framework's modules are interface
# libraries that compile their sources into whichever target links them, so
# a second target linking them would put a second copy into the binary.
# This library is that one target.  The processor library links it
# publicly; everything above sees the framework's headers and settings
# through it without compiling its sources again.
#
# The modules are compiled as the plug-in's shared code compiles: with the
# plug-in's identity (JucePlugin_Name, codes, version) and with every format
# selector of the build on, which is what the framework expects of code
# shared by all the formats.  The selectors are left out of what consumers
# see, as the framework itself does for its shared code: the format targets
# compile every wrapper source guarded by its own JucePlugin_Build_<format>,
# and passing on "all formats on" would put the VST3, LV2 and standalone
# wrappers into every binary.
#
# Included after cmake/KestrunePlugin.cmake: the plug-in target holds the
# identity, read here once it is set.

add_library(kestrune_framework STATIC)

get_target_property(kestrune_plugin_definitions KestruneNebulastride COMPILE_DEFINITIONS)
target_compile_definitions(kestrune_framework PRIVATE ${kestrune_plugin_definitions})

target_compile_definitions(kestrune_framework
    PUBLIC
        JucePlugin_LV2URI="${KESTRUNE_LV2_URI}"
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        $<$<PLATFORM_ID:Linux>:JUCE_JACK=1>
        $<$<PLATFORM_ID:Linux>:JUCE_ALSA=1>)

target_link_libraries(kestrune_framework
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
    PUBLIC
        juce::juce_recommended_config_flags
        $<$<PLATFORM_ID:Windows>:kestrune_windows_libraries>)

# The system image libraries the framework's graphics code uses on Linux, as
# the framework links them into each of its own targets.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(kestrune_framework PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

target_include_directories(kestrune_framework
    INTERFACE $<TARGET_PROPERTY:kestrune_framework,INCLUDE_DIRECTORIES>)
target_compile_definitions(kestrune_framework
    INTERFACE $<FILTER:$<TARGET_PROPERTY:kestrune_framework,COMPILE_DEFINITIONS>,EXCLUDE,JucePlugin_Build_|JUCE_SHARED_CODE>)

# Our libraries and the framework's are linked into plug-ins that share a
# host process with other plug-ins: nothing of theirs is exported.
function(kestrune_hide_symbols target)
    set_target_properties(${target} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE)
endfunction()

kestrune_hide_symbols(kestrune_framework)
