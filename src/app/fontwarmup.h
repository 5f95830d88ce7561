#pragma once

// Fontconfig reads its configuration (the dozens of XML files of /etc/fonts)
// the first time a font is asked for: about a quarter of the window's
// start-up, spent on the GUI thread just before the first caption is
// measured. A thread of its own reads it instead, while Qt sets up and the
// window makes its actions, menus and bars, and the GUI thread waits for it
// only where the first text is measured. Only fontconfig's own
// initialisation runs there, which fontconfig makes safe from any thread
// (the configuration is published once, by an atomic swap); Qt's font
// database stays on the GUI thread, whose font engines and glyph caches Qt
// keeps per thread.

/// Starts reading fontconfig's configuration on a thread of its own, when
/// the process has fontconfig loaded (Qt's font database on Linux and other
/// Unix systems); otherwise does nothing. Call once, on the GUI thread.
void StartFontConfiguration();

/// Waits until the reading started by StartFontConfiguration has ended (at
/// once when none was started or it has ended). Call before the first text
/// is measured or drawn, on the GUI thread; again is harmless.
void AwaitFontConfiguration();
