#include "payloads.h"

SymbolRules ContentSymbolRules(const QString &text)
{
    // Only the templates with rules are asked, and each refuses a foreign
    // text by its first characters: cheap enough for every keystroke.
    for (const PayloadTemplate &row : PayloadTemplates())
        if (!row.Rules.IsEmpty() && row.Parse(text))
            return row.Rules;
    return {};
}
