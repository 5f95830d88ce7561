#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <optional>

/// How a batch input is laid out: one item per line (with escapes), or a
/// table with a header row, separated by commas or tabs (RFC 4180 quoting).
enum class BatchLayout { Lines, Csv, Tsv };

/// One record of a batch input: a line, or a table row.
struct InputRecord {
    qint64 Line = 0;          ///< the line it starts on, from 1
    QList<QString> Fields;    ///< one field for a line; a table row's fields
    bool TooLong = false;     ///< the line or row held more than kMaxTextFileBytes bytes; Fields are then
                              ///< unspecified (nothing past the limit is kept)
    QString Error;            ///< a malformed row (an unclosed quote, more than kMaxRowFields
                              ///< fields); Fields are then unspecified
};

/// The most fields a table row may have; a row with more is refused (its
/// fields past this many are never stored).
inline constexpr int kMaxRowFields = 10'000;

/// Reads a batch input (the command line's --batch, the window's label
/// sheets) record by record, holding one record at a time, so
/// that an input of any length takes the same memory.
///
/// Bytes: a UTF-8 mark is dropped; a UTF-16 mark (FF FE, FE FF) makes the
/// rest UTF-16 of that byte order; an unmarked field that is valid UTF-8 is
/// UTF-8, any other is Windows-1252 (decided field by field, where the window
/// decides for a whole file). A line ends at LF, CR LF or a lone CR.
///
/// Lines: every line is one record of one field, as it stands (escapes are
/// the caller's); empty lines are skipped. Tables (Csv, Tsv): RFC 4180
/// fields separated by ',' or a tab; a quoted field may hold separators,
/// doubled quotes and line breaks (which become CR LF, as the window reads
/// them); empty lines and rows whose fields are all empty (",,," as
/// spreadsheets write an empty row) are skipped. A row is bounded before it is stored: at
/// most kMaxRowFields fields and kMaxTextFileBytes bytes, whatever its
/// length in the input.
class RecordReader {
public:
    /// `separator`: a table's field separator, 0 for the layout's own (','
    /// or tab). `binary`: no byte-order mark is looked for and a field's
    /// bytes stay as they are (TextForBytes), a quoted line break too.
    RecordReader(QIODevice &device, BatchLayout layout, char separator = 0, bool binary = false);

    /// The next record, or nullopt at the end of the input or after a read
    /// error (see ReadError).
    std::optional<InputRecord> Next();
    /// The device's error text after a failed read; empty otherwise.
    const QString &ReadError() const { return m_readError; }
    /// A warning about the input as a whole, found in its first bytes (text
    /// that looks like UTF-16 without a byte-order mark); empty otherwise.
    const QString &Warning() const { return m_warning; }

private:
    int Get();  ///< the next byte, -1 at the end
    int Peek(); ///< the next byte without taking it, -1 at the end
    bool Fill();
    bool EndOfLine(int byte); ///< takes the LF of a CR LF; counts the line
    void Append(QByteArray &field, bool &tooLong, char byte);
    std::optional<InputRecord> NextLine();
    std::optional<InputRecord> NextRow();
    QString Decoded(const QByteArray &bytes) const;

    QIODevice &m_device;
    BatchLayout m_layout;
    char m_separator;
    bool m_binary;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_started = false;
    bool m_atEnd = false;
    std::optional<QStringDecoder> m_utf16; ///< set when a UTF-16 mark was read: the rest is transcoded to UTF-8
    qint64 m_line = 1;
    qsizetype m_rowBytes = 0; ///< bytes of the record being read, for its limit
    QString m_readError;
    QString m_warning;
};

/// A field's bytes as text: UTF-8 when valid, Windows-1252 otherwise.
QString DecodeField(const QByteArray &bytes);
