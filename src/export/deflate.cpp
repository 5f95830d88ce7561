/*
 * Makes zlib streams in two ways: libdeflate with compressors reused between calls, and qCompress
 * with its length prefix cut off.
 */
#include "deflate.h"

#include <array>
#include <memory>
#include <new>

#include <libdeflate.h>

namespace {

struct CompressorDeleter {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};
using CompressorPtr = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

constexpr int kMaxLevel = 12;

libdeflate_compressor &CompressorFor(int level)
{
    // Indexed by the level itself; ZlibDeflate clamps to 1 or more first, so slot 0 stays empty.
    // Being per thread, the compressors need no lock, and the deleter frees them when the thread
    // ends.
    thread_local std::array<CompressorPtr, kMaxLevel + 1> compressors;
    CompressorPtr &slot = compressors[std::size_t(level)];
    if (!slot)
        slot.reset(libdeflate_alloc_compressor(level));
    if (!slot)
        throw std::bad_alloc();
    return *slot;
}

} // namespace

QByteArray ZlibDeflate(const QByteArray &data, int level)
{
    libdeflate_compressor &compressor = CompressorFor(level < 1 ? 1 : level > kMaxLevel ? kMaxLevel : level);
    QByteArray out;
    out.resize(qsizetype(libdeflate_zlib_compress_bound(&compressor, size_t(data.size()))));
    const size_t size = libdeflate_zlib_compress(&compressor, data.constData(), size_t(data.size()), out.data(),
                                                 size_t(out.size()));
    if (size == 0)
        throw std::bad_alloc(); // the bound is always enough: nothing else fails
    // The buffer was sized for the worst case; only the bytes written are kept.
    out.truncate(qsizetype(size));
    return out;
}

QByteArray PdfDeflate(const QByteArray &data)
{
    return qCompress(data, 5).mid(4);
}
