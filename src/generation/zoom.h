#pragma once

// The zoom: the window's zoom bar and the command line's --zoom both set the
// encoder's scale (GenerationSettings::Scale) through this one mapping, so
// equal zooms give equal bytes.

inline constexpr int kZoomMinimum = 0;
inline constexpr int kZoomMaximum = 200;
inline constexpr int kZoomNormal = 100;

/// Zoom bar position (0 top to 200 bottom) to scale factor: n = 200 - position,
/// 1 when that is 0; factor n / 100 as a float. 100 gives exactly 1.0.
float ScaleFromPosition(int position);
