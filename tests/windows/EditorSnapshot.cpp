#include "EditorSnapshot.h"

#include <windows.h>

namespace
{
/** The pixels of a rectangle of the screen, read back through GDI: what
    the window system shows, the plug-in's own child window included (the
    framework's snapshot of a component cannot see into a native child). */
juce::Image grabScreen (juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    auto* bitmap = CreateCompatibleBitmap (screen, area.getWidth(), area.getHeight());
    auto* previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY | CAPTUREBLT);
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = area.getWidth();
    info.bmiHeader.biHeight = -area.getHeight(); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    std::vector<juce::uint32> pixels ((size_t) (area.getWidth() * area.getHeight()));
    GetDIBits (memory, bitmap, 0, (UINT) area.getHeight(), pixels.data(), &info, DIB_RGB_COLORS);

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = pixels[(size_t) (y * area.getWidth() + x)];
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (pixel >> 16), (juce::uint8) (pixel >> 8), (juce::uint8) pixel));
        }

    return image;
}
} // namespace

juce::Result saveEditorSnapshot (LoadedPlugin& loaded, const juce::File& png)
{
    auto& instance = *loaded.instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditor());

    if (editor == nullptr)
        return juce::Result::fail ("the plug-in opened no editor");

    juce::DocumentWindow window ("KestruneNebulastride", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);
    window.toFront (true);

    // Long enough for the window system to map the window and the plug-in
    // to paint it (its typeface loads on first paint).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3000);

    const auto snapshot = grabScreen (editor->getScreenBounds());
    window.clearContentComponent();
    editor.reset();

    png.deleteFile();
    juce::FileOutputStream stream (png);
    juce::PNGImageFormat format;

    if (! stream.openedOk() || ! format.writeImageToStream (snapshot, stream))
        return juce::Result::fail ("cannot write " + png.getFullPathName());

    return juce::Result::ok();
}
