#pragma once

#include "options.h"
#include "text/records.h"

#include <utility>
#include <vector>

class Reporter;

/// How a batch's records become the texts of their symbols: a line with its
/// escapes, a table's text column, or a --template's fields from the
/// columns named after them. Set up from the header row of a table.
struct RecordTexts {
    const CliOptions &Options;
    int TextIndex = 0;
    const PayloadTemplate *Template = nullptr;
    std::vector<std::pair<QString, int>> FieldColumns; ///< the template's fields found in the header

    /// Takes a table's header; the usage error ("no column named ...")
    /// when the columns asked for are not there, empty otherwise.
    QString UseHeader(const QList<QString> &header);
    /// The text of `record` (and the record's own problems: a malformed
    /// row, a field too long, too few fields, a bad escape, a template that
    /// cannot be composed); empty `error` on success.
    QString TextOf(const InputRecord &record, QString &error) const;
};

/// The text `payloadTemplate` composes from `fields`, as the window's editor
/// holds it (line breaks as CR LF); empty with `error` set when it cannot be
/// composed. An unknown key or an empty required field is named by its key
/// (what --field and the columns use) with the keys the template has.
QString ComposedText(const PayloadTemplate &payloadTemplate, const PayloadFields &fields, QString &error);

/// The text of a single symbol (not a batch): --template's fields, TEXT or
/// --input, each by the options (--binary: raw bytes). Empty with `error`
/// set when there is none; `warning` gets a note on the input (text that
/// looks like UTF-16 without a mark), `source` the input's name for
/// messages (empty for TEXT and a template).
QString SingleText(const CliOptions &options, QString &error, QString *warning = nullptr, QString *source = nullptr);

/// Runs a batch (--batch) and returns its exit status: Done when every item
/// was written, ItemsFailed when one or more failed (each reported as
/// "FILE:LINE: message" and the others still written) or the input could
/// not be read to its end, BadUsage when the batch cannot start (no such
/// input, no output folder, a bad template, a missing column). After SIGINT
/// or SIGTERM it takes no more items, completes the files being written (a
/// failed one leaves no temporary file), syncs, reports how many were
/// written and returns 130 or 143 (128 + the signal).
///
/// The input is streamed and at most a few items per thread are held at any
/// time, so memory does not grow with the input. Items are made by
/// `options.Jobs` threads (one per core for 0), each with its own
/// RegenerationCycle; names, bytes and messages do not depend on their
/// number: names are given and checked in input order, and outcomes are
/// reported in input order. Files are written with the deferred flush policy
/// and the output folder's file system is synced once at the end.
ExitStatus RunBatch(const CliOptions &options, Reporter &reporter);
