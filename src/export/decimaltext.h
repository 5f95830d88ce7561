#pragma once

#include <QByteArray>

// The number forms of the PDF, EPS and SVG writers.

/// Appends `value` with at most `decimals` places, without trailing zeros, a
/// bare point or "-0": 18.5, 52.4409, 1.
void AppendDecimal(QByteArray &out, double value, int decimals);

/// Appends `value` in decimal, a minus sign before a negative one.
void AppendInt(QByteArray &out, long long value);
