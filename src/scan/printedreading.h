#pragma once

#include "generation/errorbudget.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <atomic>

// Will the symbol read once printed at its print size and photographed by a
// phone? A simple model, stated and used in one place (printedreading.cpp):
// the symbol printed at 600 dpi with ink spread on paper, seen by a typical
// phone camera at a range of distances, each picture read by ZXing-C++ and,
// for QR Code, zbar. Pure function of its arguments: safe on any thread.

/// What the model says.
struct PrintedReading {
    bool Reads = false;     ///< both decoders read it at some distance
    double NearestCm = 0;   ///< the nearest and farthest distance at which both read it
    double FarthestCm = 0;
    bool TooSmall = false;  ///< read at no distance, with modules under kPrintableModuleMm
    QString Text;           ///< "reads from 10 to 35 cm with a typical phone"; "modules too small to
                            ///< print at this size"; "does not read printed at this size"
};

/// Modules below this edge are called too small to print when no distance
/// reads them: 0.25 mm is 6 dots at 600 dpi, about the smallest module that
/// office printers keep square (our own trials with the model; an estimate).
inline constexpr double kPrintableModuleMm = 0.25;

/// The model's reading of `ideal` (dark modules `foreground`, light
/// `background`, the background extending `quietZone` modules around it and
/// then white paper) printed with modules `moduleMm` wide, holding exactly
/// `expected`. Cost: about a dozen decoder passes on pictures of at most
/// 1920 pixels a side, fewer for small symbols (tens of milliseconds).
/// When `abandoned` is given and becomes true, no further picture is taken
/// and the reading returned is empty (Text empty, Reads false).
PrintedReading ReadPrinted(const ModuleMatrix &ideal, Symbology symbology, double moduleMm, const QColor &foreground,
                           const QColor &background, int quietZone, const QByteArray &expected,
                           const std::atomic<bool> *abandoned = nullptr);
