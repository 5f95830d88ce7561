#include "records.h"

#include "generation/symbolgenerator.h"
#include "text/textfile.h"

#include <algorithm>

namespace {

constexpr qint64 kChunk = 64 * 1024;

} // namespace

QString DecodeField(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

RecordReader::RecordReader(QIODevice &device, BatchLayout layout, char separator, bool binary)
    : m_device(device), m_layout(layout), m_separator(separator ? separator : layout == BatchLayout::Tsv ? '\t' : ','),
      m_binary(binary)
{
}

QString RecordReader::Decoded(const QByteArray &bytes) const
{
    return m_binary ? TextForBytes(bytes) : DecodeField(bytes);
}

bool RecordReader::Fill()
{
    if (m_atEnd)
        return false;
    // A file read blocks until data comes (a pipe) or the end: an empty
    // read is the end, -1 an error.
    // The buffer's memory is reused from chunk to chunk: a long input
    // allocates nothing more per chunk.
    QByteArray chunk = std::move(m_buffer);
    chunk.resize(kChunk);
    const qint64 count = m_device.read(chunk.data(), kChunk);
    if (count <= 0) {
        if (count < 0)
            m_readError = m_device.errorString();
        m_atEnd = true;
        return false;
    }
    chunk.truncate(count);
    if (!m_started && !m_binary) {
        m_started = true;
        // A mark is looked for in the first chunk only, as what came first.
        if (chunk.startsWith("\xEF\xBB\xBF")) {
            chunk.remove(0, 3);
        } else if (chunk.startsWith("\xFF\xFE")) {
            m_utf16.emplace(QStringConverter::Utf16LE);
            chunk.remove(0, 2);
        } else if (chunk.startsWith("\xFE\xFF")) {
            m_utf16.emplace(QStringConverter::Utf16BE);
            chunk.remove(0, 2);
        } else if (LooksLikeUnmarkedUtf16(chunk)) {
            m_warning = UnmarkedUtf16Warning();
        }
    }
    if (m_utf16)
        chunk = QString(m_utf16->decode(chunk)).toUtf8();
    m_buffer = std::move(chunk);
    m_position = 0;
    return true;
}

int RecordReader::Get()
{
    while (m_position >= m_buffer.size())
        if (!Fill())
            return -1;
    return static_cast<unsigned char>(m_buffer.at(m_position++));
}

int RecordReader::Peek()
{
    while (m_position >= m_buffer.size())
        if (!Fill())
            return -1;
    return static_cast<unsigned char>(m_buffer.at(m_position));
}

bool RecordReader::EndOfLine(int byte)
{
    if (byte == '\n') {
        ++m_line;
        return true;
    }
    if (byte == '\r') {
        if (Peek() == '\n')
            Get();
        ++m_line;
        return true;
    }
    return false;
}

void RecordReader::Append(QByteArray &field, bool &tooLong, char byte)
{
    // Past the limit the field is dropped but the line is still read to its
    // end, so that a line of gigabytes takes no memory. The limit is the
    // record's: a row of many short fields counts them all.
    if (tooLong)
        return;
    if (m_rowBytes >= kMaxTextFileBytes) {
        tooLong = true;
        field = QByteArray();
        return;
    }
    ++m_rowBytes;
    field.append(byte);
}

std::optional<InputRecord> RecordReader::Next()
{
    return m_layout == BatchLayout::Lines ? NextLine() : NextRow();
}

std::optional<InputRecord> RecordReader::NextLine()
{
    for (;;) {
        InputRecord record;
        record.Line = m_line;
        m_rowBytes = 0;
        QByteArray bytes;
        int byte = Get();
        if (byte < 0)
            return std::nullopt;
        for (; byte >= 0 && !EndOfLine(byte); byte = Get())
            Append(bytes, record.TooLong, char(byte));
        if (bytes.isEmpty() && !record.TooLong)
            continue;
        record.Fields.append(Decoded(bytes));
        return record;
    }
}

std::optional<InputRecord> RecordReader::NextRow()
{
    for (;;) {
        InputRecord record;
        record.Line = m_line;
        m_rowBytes = 0;
        int byte = Get();
        if (byte < 0)
            return std::nullopt;
        if (EndOfLine(byte))
            continue; // an empty line
        QByteArray field;
        bool quoted = false;
        bool inQuotes = false;
        for (;; byte = Get()) {
            if (inQuotes) {
                if (byte < 0) {
                    record.Error = QStringLiteral("a quoted field is not closed before the end of the input");
                    return record;
                }
                if (byte == '"') {
                    if (Peek() == '"') {
                        Get();
                        Append(field, record.TooLong, '"');
                    } else {
                        inQuotes = false;
                    }
                } else if (!m_binary && (byte == '\r' || byte == '\n')) {
                    EndOfLine(byte);
                    Append(field, record.TooLong, '\r');
                    Append(field, record.TooLong, '\n');
                } else {
                    Append(field, record.TooLong, char(byte));
                }
                continue;
            }
            const bool endOfRecord = byte < 0 || EndOfLine(byte);
            if (endOfRecord || byte == m_separator) {
                // A separator counts towards the row's bytes as well, and
                // nothing is stored past either limit: a row of a hundred
                // million commas takes no more memory than a short one.
                if (byte == m_separator && !record.TooLong && m_rowBytes++ >= kMaxTextFileBytes)
                    record.TooLong = true;
                if (record.Fields.size() >= kMaxRowFields) {
                    if (record.Error.isEmpty())
                        record.Error = QStringLiteral("the row has more than %1 fields").arg(kMaxRowFields);
                } else if (!record.TooLong) {
                    record.Fields.append(Decoded(field));
                }
                field.clear();
                quoted = false;
                if (endOfRecord) {
                    const bool allEmpty = std::all_of(record.Fields.cbegin(), record.Fields.cend(),
                                                      [](const QString &f) { return f.isEmpty(); });
                    if (allEmpty && record.Error.isEmpty() && !record.TooLong)
                        break; // an empty row: the next one
                    return record;
                }
                continue;
            }
            if (byte == '"' && field.isEmpty() && !quoted) {
                quoted = inQuotes = true;
                continue;
            }
            if (quoted && record.Error.isEmpty())
                record.Error = QStringLiteral("text after a closing quote (a quote inside a field is written \"\")");
            Append(field, record.TooLong, char(byte));
        }
    }
}
