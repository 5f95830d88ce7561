#pragma once

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The inputs every benchmark shares, so that each figure and its reference
// are measured on the same text with the same settings.

/// One input: the symbology, the text and the settings that vary.
struct BenchCase {
    const char *Name;   ///< benchmark argument label, e.g. "qr40_2900B_s2"
    ::Symbology Symbology;
    QString Text;
    float Scale;
    ::BorderKind BorderKind;  ///< none or all round
    int Rotation;       ///< 0 or 90

    /// The program's settings at start-up with this case's values applied.
    GenerationSettings Settings() const;
    /// The bytes the encoder receives (UTF-8).
    QByteArray Bytes() const;
};

/// Every case, in a fixed order: the Micro QR example "Kelvaro", a 100-byte QR
/// Code and a version 40 QR Code of 2,900 bytes at scales 1 and 2, each plain
/// and with border kind 4 and rotation 90.
const std::vector<BenchCase> &BenchCases();

/// The case the targets are stated for: version 40 at scale 2, plain.
const BenchCase &Version40Scale2();

/// `length` bytes of lower-case text (byte mode in QR Code), the same every run.
QString LowerCaseText(int length);

/// The resident set of this process in KiB, from /proc/self/status (0 when unknown).
long ResidentKiB();
/// One size field of /proc/self/status ("RssAnon", "RssFile"...) in KiB, 0 when unknown.
long StatusKiB(const QByteArray &field);
