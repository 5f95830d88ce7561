#pragma once

// A test that needs an installed tool (an independent decoder, renderer or
// player) skips where the tool is missing on a developer's machine, but
// fails under CI=true: there the set-up (scripts/deps) installs every tool,
// and a skip would hide coverage lost to a missing package.

#include <QString>
#include <QTest>

inline bool ToolMissingFails()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

/// Ends the current test function: QFAIL under CI=true, QSKIP otherwise.
#define TOOL_MISSING(message)                                                                                      \
    do {                                                                                                           \
        const QString toolMissingText = QString(message);                                                         \
        if (ToolMissingFails())                                                                                    \
            QFAIL(qPrintable(toolMissingText + QStringLiteral(" (CI=true: a missing tool fails)")));              \
        QSKIP(qPrintable(toolMissingText));                                                                        \
    } while (false)
