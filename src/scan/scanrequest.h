#pragma once

#include "scancheck.h"

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <atomic>
#include <memory>

class RegenerationCycle;

/// Everything one scan check needs, copied out of a regeneration so that
/// another thread can run it while the window goes on: the framed image (a
/// deep copy, its pixels shared with nobody), the bytes it must hold, the
/// context (the encoder's module matrix and where it lies in the image among
/// it), and the settings and text it was made from.
struct ScanRequest {
    QImage Framed;
    QByteArray Expected;
    ScanContext Context;
    GenerationSettings Settings;
    QString Text;
    /// Also model the symbol printed at Settings.ModuleMillimetres and read
    /// by a phone (ReadPrinted): the window always, the command line when
    /// given a print size. It costs tens of milliseconds more.
    bool PrintedSize = false;
    /// Set (from any thread) when the result is no longer wanted: a newer
    /// request or the window closing. The printed model, by far the longest
    /// part, then stops before its next picture and says nothing; the check
    /// made so far is returned as it is. Null: never abandoned.
    std::shared_ptr<const std::atomic<bool>> Abandoned;
};

/// How the request holds the cycle's framed image.
enum class FramedCopy {
    Deep,   ///< pixels of its own: the cycle may write its buffer again at once, on any thread
    Shared, ///< the cycle's own, implicitly shared: only for a check run and ended on the
            ///< cycle's thread before the cycle runs again (the command line's)
};

/// The request for the cycle's last successful run of `text`. The cycle must
/// hold an encoded symbol (a success); the framed image is held as `framed`
/// says, and the expected bytes are the run's own (RegenerationResult::Bytes).
ScanRequest MakeScanRequest(const RegenerationCycle &cycle, const QString &text,
                            FramedCopy framed = FramedCopy::Deep);

/// Runs the check of `request`, its grade included, and, with PrintedSize,
/// after a read, the printed model: its words join the check's text
/// ("Grade A (4.0) · reads from 10 to 35 cm with a typical phone").
/// Re-entrant: any thread may run it.
ScanCheck RunScanRequest(const ScanRequest &request);
