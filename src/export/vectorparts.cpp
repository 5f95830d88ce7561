#include "vectorparts.h"

#include "decimaltext.h"
#include "generation/swisscross.h"

#include <cmath>

namespace {

/// "x y w h" of a rectangle in module units, four decimals.
void AppendRect(QByteArray &out, const QRectF &r)
{
    const double values[4] = {r.x(), r.y(), r.width(), r.height()};
    for (int i = 0; i < 4; ++i) {
        if (i)
            out.append(' ');
        AppendDecimal(out, values[i], 4);
    }
}

} // namespace

QString VectorRefusal(const VectorSymbol &s)
{
    if (s.IsEmpty())
        return QStringLiteral("the symbol is empty");
    if (s.Dark.size() != std::size_t(s.Width) * std::size_t(s.Height))
        return QStringLiteral("the symbol's modules do not fill its grid");
    if (!std::isfinite(s.ModuleMm) || s.ModuleMm <= 0.0)
        return QStringLiteral("the module size is not positive");
    if (!std::isfinite(s.BleedMm) || s.BleedMm < 0.0)
        return QStringLiteral("the bleed is negative");
    return QString();
}

std::vector<CrossRect> CrossRects(const VectorSymbol &s)
{
    if (s.CrossModules <= 0.0)
        return {};
    const double edge = s.CrossModules;
    const SwissCrossParts parts = SwissCrossIn(QRectF((s.Width - edge) / 2, (s.Height - edge) / 2, edge, edge));
    return {{parts.Light, false}, {parts.Dark, true}, {parts.Bars[0], false}, {parts.Bars[1], false}};
}

void AppendCrossFills(QByteArray &out, const VectorSymbol &s, ColourModel colours, ColourSyntax syntax,
                      const char *fillOperator)
{
    for (const CrossRect &part : CrossRects(s)) {
        out.append(ColourOperator(part.Dark ? s.Foreground : s.Background, colours, syntax));
        out.append(syntax == ColourSyntax::Pdf ? "\n" : " ");
        AppendRect(out, part.Rect);
        out.append(fillOperator);
    }
}
