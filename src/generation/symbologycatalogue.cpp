/*
 * Finds catalogue rows by symbology and builds the run-time items that hold their own strings.
 */
#include "symbologycatalogue.h"

#include <utility>

CSymbologyItem::CSymbologyItem(QString name, Symbology id, QString charset, QString example, ::EditorKind editorKind)
    : Name(std::move(name)), Id(id), Charset(std::move(charset)), Example(std::move(example)),
      EditorKind(editorKind)
{
}

CSymbologyItem::~CSymbologyItem() = default;

const SymbologyRow *SymbologyRowOf(Symbology symbology)
{
    // The row returned lives in the static catalogue, so callers never free it.
    for (const SymbologyRow &row : SymbologyCatalogue)
        if (row.Id == symbology)
            return &row;
    return nullptr;
}
