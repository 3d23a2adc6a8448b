// The standalone application: the framework's plug-in window around our
// processor, and one thing more than the framework's own application gives.
//
// Started on a machine where no audio device opens (no sound card, JACK not
// running, the card held by another program), the framework's window shows
// only its "input muted" bar and an empty device list, which reads as if the
// effect were broken.  So when the window opens without a device, a message
// says that no audio device was found and offers the audio settings.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
/** Every output device the machine offers, over all the audio systems the
    framework speaks (ALSA, JACK): none means there is nothing to open. */
bool anyOutputDeviceExists (juce::AudioDeviceManager& deviceManager)
{
    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        type->scanForDevices();

        if (! type->getDeviceNames (false).isEmpty())
            return true;
    }

    return false;
}

struct Notice
{
    juce::String title, message;
};

/** What to tell the user when the window opened without an audio device. */
Notice noticeOnMissingDevice (juce::AudioDeviceManager& deviceManager)
{
    const juce::String howToFix = "The effect cannot play until it has one. Connect a sound card or start "
                                  "the JACK server, then choose the device under Options > Audio/MIDI Settings.";

    if (! anyOutputDeviceExists (deviceManager))
        return { "No audio device", "No audio device was found. " + howToFix };

    return { "No audio device", "The audio device could not be opened: another program may be using it. " + howToFix };
}

class StandaloneApplication : public juce::JUCEApplication
{
public:
    StandaloneApplication()
    {
        // The same settings file as the framework's own standalone uses
        // (~/.config/KestruneNebulastride.settings on Linux), so the audio
        // set-up and the last state carry over.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background,
                                                                 properties.getUserSettings(), false);
        window->setVisible (true);

        if (window->getDeviceManager().getCurrentAudioDevice() == nullptr)
            showNotice (noticeOnMissingDevice (window->getDeviceManager()));
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // A dialog still open (the audio settings, a file chooser) closes
        // first; the quit is asked again once it has.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* application = juce::JUCEApplicationBase::getInstance())
                    application->systemRequestedQuit();
            });
            return;
        }

        quit();
    }

private:
    void showNotice (const Notice& notice)
    {
        const auto options = juce::MessageBoxOptions()
                                 .withIconType (juce::MessageBoxIconType::WarningIcon)
                                 .withTitle (notice.title)
                                 .withMessage (notice.message)
                                 .withButton ("Audio/MIDI Settings...")
                                 .withButton ("OK")
                                 .withAssociatedComponent (window.get());

        juce::AlertWindow::showAsync (options, [safeWindow = juce::Component::SafePointer<juce::StandaloneFilterWindow> (window.get())] (int button) {
            if (button == 1 && safeWindow != nullptr)
                safeWindow->pluginHolder->showAudioSettingsDialog();
        });
    }

    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE (StandaloneApplication)
