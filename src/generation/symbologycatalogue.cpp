#include "symbologycatalogue.h"

#include <utility>

CSymbologyItem::CSymbologyItem(QString name, int id, QString charset, QString example, int editorKind)
    : Name(std::move(name)), Id(id), Charset(std::move(charset)), Example(std::move(example)),
      EditorKind(editorKind)
{
}

CSymbologyItem::~CSymbologyItem() = default;
