/*
 * Builds a module grid of an encoded QR Code or Micro QR Code with its surroundings, and answers
 * size and position questions about that grid without building it. CanLayOut guards all three
 * entry points. For the grid, LayOut paints bars and modules unrotated, then RotateInto turns them
 * and adds the margin. The size and cell functions repeat the same arithmetic from SurroundOf, so
 * a change to the layout or the rotation has to be made in each of them.
 */
#include "vectorsymbol.h"

#include <zint.h>

#include <cstring>

namespace {

bool IsSupportedSymbology(int symbology)
{
    return symbology == BARCODE_QRCODE || symbology == BARCODE_MICROQR;
}

int QuietZoneModules(const zint_symbol &s)
{
    // The flag against quiet zones wins when both are set.
    if (!(s.output_options & BARCODE_QUIET_ZONES) || (s.output_options & BARCODE_NO_QUIET_ZONES))
        return 0;
    return s.symbology == BARCODE_MICROQR ? 2 : 4;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// zint's colour text: six hex digits of red, green and blue, optionally two
/// of alpha. An invalid QColor for anything else.
QColor ColourFromZint(const char *text, std::size_t capacity)
{
    // The search stops at the array's size, so text without a terminator is not read past its end.
    const std::size_t length = strnlen(text, capacity);
    if (length != 6 && length != 8)
        return QColor();
    int value[4] = {};
    for (std::size_t i = 0; i < length; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return QColor();
        // Each pair of digits fills one channel: 1A gives 1 * 16 + 10 = 26. Alpha digits land in
        // value[3], so they must be valid hex although the colour leaves them out.
        value[i / 2] = value[i / 2] * 16 + digit;
    }
    return QColor(value[0], value[1], value[2]);
}

/// zint stores a symbol's modules bit-packed, eight to a byte, the leftmost
/// module of each group of eight in the byte's lowest bit.
bool ModuleIsSet(const zint_symbol &s, int row, int column)
{
    // Column 10 is bit 2 of byte 1. No bounds are checked here; CanLayOut has to have accepted the
    // symbol.
    return (s.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

/// The picture before rotation and margin, as zint's raster lays it out:
/// bars outermost, then whitespace and quiet zone, then the symbol.
struct Unrotated {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Dark;

    // Sets the rectangle from (x0, y0) up to but not including (x1, y1). x1 must not be less than
    // x0, as the difference becomes an unsigned length.
    void Fill(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            std::memset(Dark.data() + std::size_t(y) * std::size_t(Width) + std::size_t(x0), 1, std::size_t(x1 - x0));
    }
};

/// What surrounds the symbol before rotation, in modules on each side.
struct Surround {
    bool Box = false;
    bool Bars = false;
    int Left = 0;
    int Top = 0;
};

Surround SurroundOf(const zint_symbol &s)
{
    Surround r;
    r.Box = s.output_options & BARCODE_BOX;
    // A box draws the bind bars as well, so either gives bars above and below.
    r.Bars = r.Box || (s.output_options & BARCODE_BIND);
    const int quiet = QuietZoneModules(s);
    r.Left = s.whitespace_width + quiet + (r.Box ? s.border_width : 0);
    // Bars without a box add height only: border 2, quiet zone 4 and no whitespace give Left 4 and
    // Top 6.
    r.Top = s.whitespace_height + quiet + (r.Bars ? s.border_width : 0);
    return r;
}

Unrotated LayOut(const zint_symbol &s)
{
    const Surround surround = SurroundOf(s);
    const bool box = surround.Box;
    const bool bars = surround.Bars;
    const int border = s.border_width;
    const int left = surround.Left;
    const int top = surround.Top;

    Unrotated u;
    u.Width = 2 * left + s.width;
    u.Height = 2 * top + s.rows;
    u.Dark.assign(std::size_t(u.Width) * std::size_t(u.Height), 0);
    if (bars && border > 0) {
        u.Fill(0, 0, u.Width, border);
        u.Fill(0, u.Height - border, u.Width, u.Height);
    }
    if (box && border > 0) {
        u.Fill(0, 0, border, u.Height);
        u.Fill(u.Width - border, 0, u.Width, u.Height);
    }
    for (int row = 0; row < s.rows; ++row) {
        std::uint8_t *line = u.Dark.data() + std::size_t(top + row) * std::size_t(u.Width) + std::size_t(left);
        for (int column = 0; column < s.width; ++column)
            line[column] = ModuleIsSet(s, row, column);
    }
    return u;
}

/// Rotates `u` clockwise by `rotation` into `v`, inside the margin.
void RotateInto(const Unrotated &u, int rotation, VectorSymbol &v)
{
    const bool quarter = rotation == 90 || rotation == 270;
    const int innerWidth = quarter ? u.Height : u.Width;
    const int innerHeight = quarter ? u.Width : u.Height;
    v.Width = innerWidth + 2 * kVectorMarginModules;
    v.Height = innerHeight + 2 * kVectorMarginModules;
    v.Dark.assign(std::size_t(v.Width) * std::size_t(v.Height), 0);
    for (int y = 0; y < u.Height; ++y) {
        for (int x = 0; x < u.Width; ++x) {
            if (!u.Dark[std::size_t(y) * std::size_t(u.Width) + std::size_t(x)])
                continue;
            int tx = x, ty = y;
            // A picture 3 wide and 2 high turned by 90 becomes 2 wide and 3 high, and its top-left
            // module (0, 0) goes to (1, 0), the top right.
            switch (rotation) {
            case 90: tx = u.Height - 1 - y; ty = x; break;
            case 180: tx = u.Width - 1 - x; ty = u.Height - 1 - y; break;
            case 270: tx = y; ty = u.Width - 1 - x; break;
            default: break;
            }
            v.Dark[std::size_t(ty + kVectorMarginModules) * std::size_t(v.Width) + std::size_t(tx + kVectorMarginModules)] = 1;
        }
    }
}

// The upper limits on rows and width keep ModuleIsSet inside encoded_data, and the checks for
// negative values keep the offsets in LayOut from going below zero.
bool CanLayOut(const zint_symbol &encoded, int rotation)
{
    const bool validRotation = rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270;
    return validRotation && IsSupportedSymbology(encoded.symbology) && encoded.rows > 0 && encoded.width > 0
        && encoded.rows <= int(sizeof encoded.encoded_data / sizeof encoded.encoded_data[0])
        && encoded.width <= int(sizeof encoded.encoded_data[0] * 8) && encoded.whitespace_width >= 0
        && encoded.whitespace_height >= 0 && encoded.border_width >= 0;
}

} // namespace

QSize VectorSymbolSize(const zint_symbol &encoded, int rotation)
{
    if (!CanLayOut(encoded, rotation))
        return QSize(0, 0);
    const Surround surround = SurroundOf(encoded);
    // A 21-module QR Code with quiet zone 4 and no bars or whitespace is 29 across, plus the
    // margin twice.
    const int across = 2 * surround.Left + encoded.width + 2 * kVectorMarginModules;
    const int down = 2 * surround.Top + encoded.rows + 2 * kVectorMarginModules;
    return rotation == 90 || rotation == 270 ? QSize(down, across) : QSize(across, down);
}

VectorSymbol VectorSymbolFrom(const zint_symbol &encoded, int rotation)
{
    if (!CanLayOut(encoded, rotation))
        return VectorSymbol();
    VectorSymbol v;
    v.Foreground = ColourFromZint(encoded.fgcolour, sizeof encoded.fgcolour);
    v.Background = ColourFromZint(encoded.bgcolour, sizeof encoded.bgcolour);
    // Checked before the grid is built, so a refused colour costs no layout work.
    if (!v.Foreground.isValid() || !v.Background.isValid())
        return VectorSymbol();
    RotateInto(LayOut(encoded), rotation, v);
    return v;
}

QPoint VectorSymbolCell(const zint_symbol &encoded, int rotation, int column, int row)
{
    if (!CanLayOut(encoded, rotation))
        return QPoint(-1, -1);
    const Surround surround = SurroundOf(encoded);
    const int width = 2 * surround.Left + encoded.width;
    const int height = 2 * surround.Top + encoded.rows;
    // The column and row are not range-checked: one outside the symbol gives a cell in its
    // surroundings or beyond the picture.
    const int x = surround.Left + column;
    const int y = surround.Top + row;
    int tx = x, ty = y;
    switch (rotation) {
    case 90: tx = height - 1 - y; ty = x; break;
    case 180: tx = width - 1 - x; ty = height - 1 - y; break;
    case 270: tx = y; ty = width - 1 - x; break;
    default: break;
    }
    return QPoint(tx + kVectorMarginModules, ty + kVectorMarginModules);
}
