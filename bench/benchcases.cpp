/*
 * Builds the shared benchmark inputs and reads this process's memory figures. The case table is
 * made once, on the first call to BenchCases, from texts that LowerCaseText generates, and later
 * calls return that same table. A case becomes encoder input through Settings and Bytes.
 */
#include "benchcases.h"

#include "generation/symbologycatalogue.h"

#include <QFile>

GenerationSettings BenchCase::Settings() const
{
    GenerationSettings settings;
    // Fields not assigned here keep their GenerationSettings defaults, so a case differs from the
    // defaults only in these four.
    settings.Symbology = Symbology;
    settings.Scale = Scale;
    settings.BorderKind = BorderKind;
    settings.Rotation = Rotation;
    return settings;
}

QByteArray BenchCase::Bytes() const
{
    return Text.toUtf8();
}

QString LowerCaseText(int length)
{
    // A pangram repeated: lower-case letters keep QR Code in byte mode, and
    // the single spaces are too short to be worth an alphanumeric segment.
    static const QString pangram = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    QString text;
    text.reserve(length);
    // Whole 44-character pangrams are added until the length is reached, then the excess is cut:
    // 100 gives 44, 88, 132, then 100. The text is ASCII, so characters equal UTF-8 bytes.
    while (text.size() < length)
        text += pangram;
    text.truncate(length);
    return text;
}

const std::vector<BenchCase> &BenchCases()
{
    static const std::vector<BenchCase> cases = [] {
        const QString kelvaro = QStringLiteral("Kelvaro");
        const QString bytes100 = LowerCaseText(100);
        const QString bytes2900 = LowerCaseText(2900);
        return std::vector<BenchCase>{
            {"microqr_Kelvaro", Symbology::MicroQr, kelvaro, 1.0f, BorderKind::None, 0},
            {"microqr_Kelvaro_b4r90", Symbology::MicroQr, kelvaro, 1.0f, BorderKind::All, 90},
            {"qr_100B", Symbology::QrCode, bytes100, 1.0f, BorderKind::None, 0},
            {"qr_100B_b4r90", Symbology::QrCode, bytes100, 1.0f, BorderKind::All, 90},
            {"qr40_2900B_s1", Symbology::QrCode, bytes2900, 1.0f, BorderKind::None, 0},
            {"qr40_2900B_s1_b4r90", Symbology::QrCode, bytes2900, 1.0f, BorderKind::All, 90},
            {"qr40_2900B_s2", Symbology::QrCode, bytes2900, 2.0f, BorderKind::None, 0},
            {"qr40_2900B_s2_b4r90", Symbology::QrCode, bytes2900, 2.0f, BorderKind::All, 90},
        };
    }();
    return cases;
}

const BenchCase &Version40Scale2()
{
    // Index 6 is qr40_2900B_s2; a case inserted before it in the table shifts this.
    return BenchCases()[6];
}

long StatusKiB(const QByteArray &field)
{
    // /proc files report a size of 0, so the file is read whole, not by line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon stops a name from matching a longer one that starts with it.
    const QByteArray key = field + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:   1234 kB" is trimmed to "1234 kB", and its first word gives 1234.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

long ResidentKiB()
{
    return StatusKiB("VmRSS");
}
