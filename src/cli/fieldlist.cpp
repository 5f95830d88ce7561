/*
 * Lists a template's fields as aligned text, one line each. FieldList measures the longest key
 * first, then builds the lines, asking WhatItTakes to put each field's kind into words.
 */
#include "fieldlist.h"

#include <QStringList>

#include <algorithm>

namespace {

// A choice list is joined with '|' and its first entry named as the default; value(0) gives an
// empty string for an empty list, where at(0) would be out of range.
QString WhatItTakes(const PayloadField &field)
{
    switch (field.Kind) {
    case FieldKind::Line:
        return QStringLiteral("one line");
    case FieldKind::MultiLine:
        return QStringLiteral("several lines");
    case FieldKind::Choice:
        return QStringLiteral("one of %1 (default %2)").arg(field.Choices.join(u'|'), field.Choices.value(0));
    case FieldKind::Flag:
        return QStringLiteral("yes or no (default no)");
    }
    return QString();
}

} // namespace

QString FieldList(const PayloadTemplate &payloadTemplate)
{
    // The width must be known before the first line is written: with keys of 4 and 8 characters,
    // the shorter gets four spaces.
    int width = 0;
    for (const PayloadField &field : payloadTemplate.Fields)
        width = std::max(width, int(qstrlen(field.Key)));
    QString text;
    for (const PayloadField &field : payloadTemplate.Fields) {
        // All four values go into one arg() call, so a "%1" inside a label is printed and not
        // filled in.
        QString line = QStringLiteral("%1  %2  %3: %4")
                           .arg(QLatin1String(field.Key).toString().leftJustified(width),
                                field.Required ? QStringLiteral("required") : QStringLiteral("optional"),
                                PlainLabel(field.Label), WhatItTakes(field));
        if (field.Hint && *field.Hint)
            line += QStringLiteral(", e.g. %1").arg(QString::fromUtf8(field.Hint));
        text += line + u'\n';
    }
    return text;
}
