#pragma once

#include "options.h"

class Reporter;

/// Writes the label sheets of --sheet to --output ("-": standard output):
/// a batch's items in input order, one label each, or a single symbol
/// (TEXT, --input or --template) on --count labels (default: the rest of
/// the first sheet from --start). Each item's text is read as the batch
/// reads it (escapes, columns, --template); its caption is --caption or its
/// --caption-column field. An item that fails (a text zint refuses, a symbol
/// that does not fit its label without --fit) is reported as FILE:LINE and
/// takes no label: the next item takes it. Symbols scaled to fit are
/// reported once with their module size. The file is written whole, through
/// the safe write, once every item has been read; an existing file needs
/// --force. Returns Done, ItemsFailed (something failed; the others are
/// still on the sheets) or BadUsage (no input, no font, no label at all).
ExitStatus RunLabelSheet(const CliOptions &options, Reporter &reporter);
