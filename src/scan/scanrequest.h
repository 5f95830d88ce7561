#pragma once

#include "scancheck.h"

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class RegenerationCycle;

/// Everything one scan check needs, copied out of a regeneration so that
/// another thread can run it while the window goes on: the framed image (a
/// shared, read-only copy), the bytes it must hold, the context, and the
/// settings and text to render it again with a standard quiet zone.
struct ScanRequest {
    QImage Framed;
    QByteArray Expected;
    ScanContext Context;
    GenerationSettings Settings;
    QString Text;
};

/// The request for the cycle's last successful run, of `text`. The cycle must
/// hold an encoded symbol (a success); the framed image is shared, not copied,
/// and the expected bytes are the run's own (RegenerationResult::Bytes).
ScanRequest MakeScanRequest(const RegenerationCycle &cycle, const QString &text);

/// Runs the check of `request`. Re-entrant: each call encodes on its own zint
/// symbol when it renders the standard quiet zone, so any thread may run it.
ScanCheck RunScanRequest(const ScanRequest &request);
