/*
 * Forwards each SVG operation to a function in the module's table, which is fetched when a
 * document is made. The table's address then travels in the unique_ptr's deleter, so queries,
 * drawing and closing all go through the same table that opened the renderer.
 */
#include "svgdocument.h"

#include "modules/programmodule.h"

namespace {

const SvgTable &Svg()
{
    return ModuleTable<SvgTable>(kSvgModuleName, kSvgTableSymbol, kSvgTableVersion, "SVG renderer");
}

} // namespace

SvgDocument::SvgDocument(const SvgTable &table, QSvgRenderer *renderer)
    : m_renderer(renderer, Closer{&table})
{
}

SvgDocument SvgDocument::FromData(const QByteArray &data)
{
    const SvgTable &table = Svg();
    return SvgDocument(table, table.Open(QString(), data));
}

SvgDocument SvgDocument::FromFile(const QString &path)
{
    const SvgTable &table = Svg();
    // An empty `path` makes Open read the data instead, here an empty array.
    return SvgDocument(table, table.Open(path, QByteArray()));
}

bool SvgDocument::IsValid() const
{
    return Table().IsValid(m_renderer.get());
}

QSizeF SvgDocument::DefaultSize() const
{
    return Table().DefaultSize(m_renderer.get());
}

QRectF SvgDocument::ViewBox() const
{
    return Table().ViewBox(m_renderer.get());
}

void SvgDocument::IgnoreAspectRatio()
{
    Table().IgnoreAspectRatio(m_renderer.get());
}

void SvgDocument::Render(QPainter &painter, const QRectF &target)
{
    Table().Render(m_renderer.get(), painter, target);
}
