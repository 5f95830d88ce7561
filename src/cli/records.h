#pragma once

#include "options.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <optional>

/// One record of a batch input: a line, or a table row.
struct InputRecord {
    qint64 Line = 0;          ///< the line it starts on, from 1
    QList<QString> Fields;    ///< one field for a line; a table row's fields
    bool TooLong = false;     ///< a field held more than kMaxTextFileBytes bytes; it is left empty
    QString Error;            ///< a malformed row (an unclosed quote); Fields are then unspecified
};

/// Reads a batch input record by record, holding one record at a time, so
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
/// them); empty lines are skipped.
class RecordReader {
public:
    RecordReader(QIODevice &device, BatchLayout layout);

    /// The next record, or nullopt at the end of the input or after a read
    /// error (see ReadError).
    std::optional<InputRecord> Next();
    /// The device's error text after a failed read; empty otherwise.
    const QString &ReadError() const { return m_readError; }

private:
    int Get();  ///< the next byte, -1 at the end
    int Peek(); ///< the next byte without taking it, -1 at the end
    bool Fill();
    bool EndOfLine(int byte); ///< takes the LF of a CR LF; counts the line
    void Append(QByteArray &field, bool &tooLong, char byte) const;
    std::optional<InputRecord> NextLine();
    std::optional<InputRecord> NextRow();

    QIODevice &m_device;
    BatchLayout m_layout;
    char m_separator;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_started = false;
    bool m_atEnd = false;
    std::optional<QStringDecoder> m_utf16; ///< set when a UTF-16 mark was read: the rest is transcoded to UTF-8
    qint64 m_line = 1;
    QString m_readError;
};

/// A field's bytes as text: UTF-8 when valid, Windows-1252 otherwise.
QString DecodeField(const QByteArray &bytes);
