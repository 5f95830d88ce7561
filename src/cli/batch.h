#pragma once

#include "options.h"

class Reporter;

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
