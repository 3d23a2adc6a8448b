#pragma once

/** The sizes the editor window can take, in pixels: from two thirds of the
    820 x 435 design size to three times it, always at the design's aspect
    ratio.  A saved state whose size lies outside these limits (or has none)
    would open a window the user could not use, so it is not restored. */
namespace kestrune::editorSize
{
constexpr int designWidth = 820, designHeight = 435;
constexpr int minWidth = 546, minHeight = 290;
constexpr int maxWidth = 2460, maxHeight = 1305;

constexpr bool isWithinLimits (int width, int height) noexcept
{
    return width >= minWidth && width <= maxWidth && height >= minHeight && height <= maxHeight;
}
} // namespace kestrune::editorSize
