#pragma once

#include <QByteArray>

/// Appends `value` with at most `decimals` places, without trailing zeros, a
/// bare point or "-0": 18.5, 52.4409, 1. The number form of the PDF, EPS and
/// SVG writers.
void AppendDecimal(QByteArray &out, double value, int decimals);
