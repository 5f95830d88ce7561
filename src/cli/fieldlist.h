#pragma once

#include "text/payloads.h"

#include <QString>

/// The fields of a content template for --template ID --list-fields, one a
/// line: the key (what --field and a batch's columns use), whether it is
/// required, what it takes (one line, several lines, one of its choices with
/// the default first, yes or no) and the form's label, with an example
/// where the template has one.
QString FieldList(const PayloadTemplate &payloadTemplate);
