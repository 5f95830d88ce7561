// tessaly-svg.so: Qt SVG behind the table of generation/svgdocument.h,
// opened on the first SVG image read.
#include "generation/svgdocument.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

QSvgRenderer *Open(const QString &path, const QByteArray &data)
{
    // A non-empty path wins and `data` is then ignored. The renderer gets no parent, so whoever
    // opened it must hand it back to Close.
    return path.isEmpty() ? new QSvgRenderer(data) : new QSvgRenderer(path);
}

void Close(QSvgRenderer *renderer)
{
    delete renderer;
}

bool IsValid(const QSvgRenderer *renderer)
{
    return renderer->isValid();
}

QSizeF DefaultSize(const QSvgRenderer *renderer)
{
    return renderer->defaultSize();
}

QRectF ViewBox(const QSvgRenderer *renderer)
{
    return renderer->viewBoxF();
}

void IgnoreAspectRatio(QSvgRenderer *renderer)
{
    renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void Render(QSvgRenderer *renderer, QPainter &painter, const QRectF &target)
{
    renderer->render(&painter, target);
}

// Filled by position: the entries must stay in the order of SvgTable's members.
const SvgTable kTable{kSvgTableVersion, &Open, &Close, &IsValid, &DefaultSize, &ViewBox, &IgnoreAspectRatio, &Render};

} // namespace

// C linkage keeps the name unmangled for a lookup by name, and default visibility exports it even
// in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const SvgTable *tessaly_svg_table()
{
    return &kTable;
}
