// RowDeflated on any bytes, any row length and pixel size, inflated again by
// zlib (qUncompress).
//
// Every stream inflates to exactly the bytes given. The PNG writer gives it
// filtered rows of symbols; here the rows are the fuzzer's, repeated as a
// symbol's rows are so that matches a row or more away are tried, and long
// enough to cross the 32 KiB window and the compressor's blocks.
//
// Input: row length, pixel size, repeats of each row, then the row bytes.
#include "export/deflate.h"
#include "fuzzinput.h"

#include <QByteArray>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int rowStride = in.Range(1, 40000);
    const int bytesPerPixel = in.Range(1, 4);
    const int repeats = in.Range(1, 12);
    const QByteArray bytes = in.Rest();

    QByteArray raw;
    constexpr qsizetype kMaxRaw = 1 << 21;
    for (qsizetype at = 0; at < bytes.size() && raw.size() < kMaxRaw; at += rowStride) {
        const QByteArray row = bytes.mid(at, rowStride);
        for (int r = 0; r < repeats && raw.size() < kMaxRaw; ++r)
            raw += row;
    }

    const QByteArray stream = RowDeflated(raw, rowStride, bytesPerPixel);
    // qUncompress wants the inflated size in front, big-endian.
    const auto n = uint32_t(raw.size());
    const char sizePrefix[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    const QByteArray inflated = qUncompress(QByteArray(sizePrefix, 4) + stream);
    FUZZ_CHECK(inflated.size() == raw.size() && inflated == raw, "the stream does not inflate to the bytes given");
    return 0;
}
