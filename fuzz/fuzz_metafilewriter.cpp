// SaveAsEMF, as an enhanced metafile or (a ".wmf" path) a placeable Windows
// metafile, with pictures of any size and colours and any reference screen,
// read back by a parser of its own written from the record layouts.
//
// Every write of a picture the format can hold succeeds and leaves exactly
// the target; the records chain up to the file's end and the one bitmap they
// hold has exactly the pixels written. A picture wider or taller than 32767
// pixels cannot be a Windows metafile: that write fails with a message naming
// the file and leaves nothing behind.
//
// Input: kind (EMF or WMF), width, height, the reference screen, the picture.
#include "export/exporterror.h"
#include "export/metafilewriter.h"
#include "fuzzimage.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {

/// Little-endian fields of a file read back, every read bounds-checked.
class Fields {
public:
    explicit Fields(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qsizetype Size() const { return m_bytes.size(); }
    // The bounds check stands before the read, so the checkers below can pass offsets they took
    // from the file itself without testing them first.
    quint16 U16(qsizetype at) const
    {
        FUZZ_CHECK(at >= 0 && at + 2 <= m_bytes.size(), "a field lies past the end of the file");
        return qFromLittleEndian<quint16>(m_bytes.constData() + at);
    }
    quint32 U32(qsizetype at) const
    {
        FUZZ_CHECK(at >= 0 && at + 4 <= m_bytes.size(), "a field lies past the end of the file");
        return qFromLittleEndian<quint32>(m_bytes.constData() + at);
    }
    // Same four bytes read as signed, so 0xFFFFFFFF comes back as -1; a negative DIB height thus
    // compares as negative instead of as a huge number.
    qint32 I32(qsizetype at) const { return qint32(U32(at)); }
    // The whole range is checked once, so the caller may index freely within `count`. The pointer
    // leads into m_bytes and is good only while this object lives.
    const uchar *Bytes(qsizetype at, qsizetype count) const
    {
        FUZZ_CHECK(at >= 0 && count >= 0 && at + count <= m_bytes.size(), "data lies past the end of the file");
        return reinterpret_cast<const uchar *>(m_bytes.constData()) + at;
    }

private:
    QByteArray m_bytes;
};

/// A 24-bit bottom-up BI_RGB DIB at `at`: header and pixels as `expected`.
void CheckDib(const Fields &file, qsizetype at, qsizetype available, const QImage &expected)
{
    const int width = expected.width();
    const int height = expected.height();
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16,
    // 4 pixels take 12 and need no padding.
    const qsizetype stride = (qsizetype(width) * 3 + 3) / 4 * 4;
    FUZZ_CHECK(file.U32(at) == 40, "BITMAPINFOHEADER size");
    FUZZ_CHECK(file.I32(at + 4) == width, "DIB width");
    FUZZ_CHECK(file.I32(at + 8) == height, "DIB height (positive: bottom-up)");
    FUZZ_CHECK(file.U16(at + 12) == 1, "DIB planes");
    FUZZ_CHECK(file.U16(at + 14) == 24, "DIB bits per pixel");
    FUZZ_CHECK(file.U32(at + 16) == 0, "DIB compression");
    FUZZ_CHECK(file.U32(at + 32) == 0, "DIB colour table");
    // Bytes() below knows only the file's end; this check is what stops pixels from running on
    // into the next record.
    FUZZ_CHECK(available >= 40 + stride * height, "the pixels do not fit the record");
    const uchar *pixels = file.Bytes(at + 40, stride * height);
    for (int y = 0; y < height; ++y) {
        // Picture row y lies at file row height - 1 - y: with three rows, the top one starts at 2
        // * stride.
        const uchar *row = pixels + stride * (height - 1 - y);
        const uchar *rgb = expected.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            // The DIB stores blue, green, red and the expected image red, green, blue, so the
            // first and third bytes are compared crosswise.
            FUZZ_CHECK(row[3 * x] == rgb[3 * x + 2] && row[3 * x + 1] == rgb[3 * x + 1] && row[3 * x + 2] == rgb[3 * x],
                       "a pixel differs");
        }
        for (qsizetype p = qsizetype(width) * 3; p < stride; ++p)
            FUZZ_CHECK(row[p] == 0, "row padding is not zero");
    }
}

// Walks the file record by record, each one's size field leading to the next. The header is itself
// a record, so the walk starts at 0 and the header counts towards the total.
void CheckEmf(const Fields &file, const QImage &expected)
{
    const int width = expected.width();
    const int height = expected.height();
    FUZZ_CHECK(file.U32(0) == 1, "the first record is no EMR_HEADER");
    // These bounds include their last pixel: a picture 300 wide ends at 299.
    FUZZ_CHECK(file.I32(8) == 0 && file.I32(12) == 0 && file.I32(16) == width - 1 && file.I32(20) == height - 1,
               "header bounds");
    FUZZ_CHECK(file.U32(40) == 0x464D4520, "EMF signature");
    FUZZ_CHECK(file.U32(48) == quint32(file.Size()), "the header's byte count is not the file's size");
    const quint32 records = file.U32(52);
    qsizetype at = 0;
    int bitmaps = 0;
    quint32 seen = 0;
    quint32 last = 0;
    while (at < file.Size()) {
        const quint32 type = file.U32(at);
        const quint32 size = file.U32(at + 4);
        // Eight bytes are the type and size fields every record begins with. The minimum also
        // keeps the walk moving: a size of 0 would leave `at` where it is for ever.
        FUZZ_CHECK(size >= 8 && size % 4 == 0 && at + qsizetype(size) <= file.Size(), "a record's size");
        if (type == 81) { // EMR_STRETCHDIBITS
            ++bitmaps;
            FUZZ_CHECK(file.I32(at + 24) == 0 && file.I32(at + 28) == 0, "destination origin");
            FUZZ_CHECK(file.I32(at + 40) == width && file.I32(at + 44) == height, "source size");
            FUZZ_CHECK(file.I32(at + 72) == width && file.I32(at + 76) == height, "destination size");
            // Both offsets count from the start of this record, not of the file, hence `at +
            // offBmi` in the call below.
            const quint32 offBmi = file.U32(at + 48);
            const quint32 offBits = file.U32(at + 56);
            FUZZ_CHECK(offBits == offBmi + 40, "the pixels do not follow the header");
            FUZZ_CHECK(offBmi + 40 + file.U32(at + 60) <= size, "the bitmap reaches past its record");
            CheckDib(file, at + offBmi, qsizetype(size) - offBmi, expected);
        }
        // After the loop this holds the type of the final record, which has to be 14.
        last = type;
        ++seen;
        at += size;
    }
    FUZZ_CHECK(at == file.Size(), "the records do not end at the file's end");
    FUZZ_CHECK(seen == records, "the header's record count");
    FUZZ_CHECK(last == 14, "the last record is no EMR_EOF");
    FUZZ_CHECK(bitmaps == 1, "not exactly one bitmap");
}

// Sizes here count 16-bit words, so each is doubled before it is used as a byte offset. The
// placeable header comes first, then META_HEADER, then the records.
void CheckWmf(const Fields &file, const QImage &expected)
{
    const int width = expected.width();
    const int height = expected.height();
    FUZZ_CHECK(file.U32(0) == 0x9AC6CDD7, "placeable key");
    // Right and bottom are the full width and height here, not one less as in the EMF header.
    FUZZ_CHECK(file.U16(6) == 0 && file.U16(8) == 0 && file.U16(10) == width && file.U16(12) == height,
               "bounding box");
    // The checksum is the XOR of the ten words before it, at bytes 0 to 18; the word at 20 is the
    // checksum itself.
    quint16 checksum = 0;
    for (qsizetype at = 0; at < 20; at += 2)
        checksum ^= file.U16(at);
    FUZZ_CHECK(file.U16(20) == checksum, "placeable checksum");
    constexpr qsizetype start = 22;
    FUZZ_CHECK(file.U16(start) == 1 && file.U16(start + 2) == 9, "META_HEADER");
    // The stored size leaves out the 22 bytes of the placeable header.
    FUZZ_CHECK(qsizetype(file.U32(start + 6)) * 2 == file.Size() - start, "the header's size is not the file's");
    const quint32 maxRecord = file.U32(start + 12);
    // META_HEADER is nine words, 18 bytes, so the first record starts at byte 40.
    qsizetype at = start + 18;
    int bitmaps = 0;
    quint32 largest = 0;
    bool ended = false;
    // Stops at the first end record, so that bytes after it show up as `at` short of the file's
    // size.
    while (at < file.Size() && !ended) {
        const quint32 words = file.U32(at);
        const quint16 function = file.U16(at + 4);
        // Two words of size and one of function are the least a record can have; a smaller count
        // could stall the walk.
        FUZZ_CHECK(words >= 3 && at + qsizetype(words) * 2 <= file.Size(), "a record's size");
        largest = std::max(largest, words);
        if (function == 0x0F43) { // META_STRETCHDIB
            ++bitmaps;
            // Height comes before width in this record, the reverse of the EMF one.
            FUZZ_CHECK(file.U16(at + 12) == height && file.U16(at + 14) == width, "source size");
            FUZZ_CHECK(file.U16(at + 20) == height && file.U16(at + 22) == width, "destination size");
            CheckDib(file, at + 28, qsizetype(words) * 2 - 28, expected);
        }
        ended = function == 0x0000;
        at += qsizetype(words) * 2;
    }
    // Both halves are needed: the first catches a file that stops without an end record, the
    // second one that goes on after it.
    FUZZ_CHECK(ended && at == file.Size(), "META_EOF is not the last record");
    FUZZ_CHECK(largest == maxRecord, "the header's largest record");
    FUZZ_CHECK(bitmaps == 1, "not exactly one bitmap");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const bool wmf = in.Bool();
    // Now and then a picture at the edge of what a Windows metafile can hold.
    const bool wide = in.Byte() < 8;
    // The wide range straddles the limit of 32767, and one or two rows keep such a picture small.
    // An EMF gets these widths too and has to hold them.
    const int width = wide ? in.Range(32760, 32775) : in.Range(1, 300);
    const int height = wide ? in.Range(1, 2) : in.Range(1, 300);
    ScreenMetrics screen;
    // Zero is in range for both pixels and millimetres, so a screen that reports no size is tried
    // as well.
    screen.Pixels = QSize(in.Range(0, 16000), in.Range(0, 16000));
    screen.Millimetres = QSizeF(in.U16() / 16.0, in.U16() / 16.0);
    const FuzzPicture picture = MakeFuzzPicture(in, width, height);

    const QString name = wmf ? QStringLiteral("fuzz.wmf") : QStringLiteral("fuzz.emf");
    const QString path = FuzzOutputDir().filePath(name);
    const bool fits = !wmf || (width <= 0x7FFF && height <= 0x7FFF);
    // Stays empty unless the writer throws, so an empty message stands for success below.
    QString message;
    try {
        SaveAsEMF(path, picture.Image, screen);
    } catch (const ExportError &error) {
        message = error.message();
    }
    if (!fits) {
        // Also catches a write that wrongly succeeded: its message is empty and cannot contain the
        // path.
        FUZZ_CHECK(message.contains(path), "a refused picture's message does not name the file");
        FUZZ_CHECK(FuzzOutputFiles().isEmpty(), "a refused picture left a file");
        return 0;
    }
    // Printed first, so that the writer's own reason is on record when the check below fails.
    if (!message.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(message));
    FUZZ_CHECK(message.isEmpty(), "writing a valid picture failed");
    FUZZ_CHECK(FuzzOutputFiles() == QStringList{name}, "not exactly the target is left");
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), "the file written cannot be read");
    const Fields fields(file.readAll());
    if (wmf)
        CheckWmf(fields, picture.Expected);
    else
        CheckEmf(fields, picture.Expected);
    file.close();
    // The folder has to be empty for the next run: a leftover fuzz.emf would fail the file list
    // check of a later WMF run.
    QFile::remove(path);
    return 0;
}
