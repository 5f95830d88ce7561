#pragma once

// Helpers shared by the fuzz targets: a reader that turns the fuzzer's bytes
// into typed values, and the check that turns a broken invariant into a crash
// libFuzzer records.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/// Takes values from the front of the input. Past its end every value is 0
/// and every string empty, so any input, even an empty one, is a valid case.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t U16() { return uint16_t(Byte() | Byte() << 8); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
    bool Bool() { return Byte() & 1; }

    /// A value in [low, high], both included.
    int Range(int low, int high)
    {
        const uint32_t span = uint32_t(high - low) + 1;
        return low + int((span > 0x100 ? U32() : Byte()) % span);
    }
    template <typename T, size_t N> const T &Pick(const T (&choices)[N]) { return choices[Range(0, int(N) - 1)]; }

    /// Up to `max` bytes, ending at the next 0 byte (which is consumed) or at
    /// the end of the input.
    QByteArray Chunk(size_t max)
    {
        QByteArray bytes;
        while (m_pos < m_size && size_t(bytes.size()) < max) {
            const char c = char(m_data[m_pos++]);
            if (c == 0)
                break;
            bytes.append(c);
        }
        return bytes;
    }
    /// Everything not read yet.
    QByteArray Rest()
    {
        const QByteArray bytes(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(m_size - m_pos));
        m_pos = m_size;
        return bytes;
    }

    /// Text in one of three readings of the bytes, chosen by the first byte:
    /// UTF-8 (malformed parts become U+FFFD), Latin-1 (one character per
    /// byte, NUL included) or raw UTF-16 code units (lone surrogates included).
    QString Text(const QByteArray &bytes, uint8_t how)
    {
        switch (how % 3) {
        case 0: return QString::fromUtf8(bytes);
        case 1: return QString::fromLatin1(bytes);
        default: {
            // Copied, not cast: the bytes need not be aligned for char16_t.
            QString text(bytes.size() / 2, Qt::Uninitialized);
            std::memcpy(text.data(), bytes.constData(), size_t(text.size()) * 2);
            return text;
        }
        }
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

/// A broken invariant: prints what broke and aborts, which libFuzzer keeps as
/// a crash input and the replay test reports as a failure.
#define FUZZ_CHECK(condition, what)                                                                  \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, what,     \
                         #condition);                                                                \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)
