#pragma once

#include "l10n/text_pair.h"

// Texts of the full-screen image viewer: English in both languages.
namespace Texts::ImageViewer {
inline constexpr TextPair zoomOut {"Zoom Out", "Zoom Out"};
inline constexpr TextPair zoomIn {"Zoom In", "Zoom In"};
inline constexpr TextPair reset {"Reset", "Reset"};
inline constexpr TextPair failedToLoadImage {"Failed to load image", "Failed to load image"};
inline constexpr TextPair retry {"Retry", "Retry"};
} // namespace Texts::ImageViewer
