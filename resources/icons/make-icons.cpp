// Draws Tessaly's icons: the application mark at the hicolor sizes (and the
// window icon's 16 and 32 pixels scaled from its 256), the 64-pixel
// about-box logo and the fallback tool bar and menu icons at 16 and 32
// pixels. Built and run by make-icons.sh; the PNGs it writes are committed,
// so the program's build never runs it.
//
//   make-icons <resources/icons directory>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

const QColor kNavy(0x1B, 0x3A, 0x57);
const QColor kTeal(0x0E, 0x8C, 0x85);
const QColor kLightTeal(0xC9, 0xEB, 0xE7);
// Not pure white: the about box keys pure white out as transparent, and only
// the corners outside the rounded tile may vanish.
const QColor kPaper(0xFB, 0xFD, 0xFD);
const QColor kWhite(Qt::white);

// ---------------------------------------------------------------- the mark

// 12 x 12 module grid; 'F' cells belong to a finder pattern and are drawn
// separately, '#' is a dark data module.
const char *const kMarkGrid[12] = {
    "FFFFF..FFFFF", //
    "FFFFF..FFFFF", //
    "FFFFF.#FFFFF", //
    "FFFFF..FFFFF", //
    "FFFFF..FFFFF", //
    "......#.#...", //
    "#.#.#..#.##.", //
    "FFFFF.#..#.#", //
    "FFFFF..##..#", //
    "FFFFF.#.#.#.", //
    "FFFFF..#.##.", //
    "FFFFF.##.#.#", //
};

void fillRounded(QPainter &p, const QRectF &r, qreal radius, const QColor &c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    if (radius <= 0)
        p.drawRect(r);
    else
        p.drawRoundedRect(r, radius, radius);
}

// The application mark at size x size pixels. Module edges fall on whole
// pixels at every size (module = size / 16), so small sizes stay crisp.
QImage drawMark(int size, const QColor &outside) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(outside);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal s = size;
    const int m = size / 16;          // module size in pixels
    const bool round = m >= 4;        // rounded shapes only where there is room

    fillRounded(p, QRectF(0, 0, s, s), s * 0.19, kNavy);
    fillRounded(p, QRectF(m, m, s - 2 * m, s - 2 * m), s * 0.13, kPaper);

    const qreal origin = 2 * m;
    auto cell = [&](int row, int col) {
        return QRectF(origin + col * m, origin + row * m, m, m);
    };

    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 12; ++col)
            if (kMarkGrid[row][col] == '#')
                fillRounded(p, cell(row, col), round ? 0.3 * m : 0, kTeal);

    const int gap = std::max(1, static_cast<int>(std::lround(0.75 * m)));
    const std::pair<int, int> finders[] = {{0, 0}, {0, 7}, {7, 0}};
    for (const auto &[row, col] : finders) {
        const QRectF box(origin + col * m, origin + row * m, 5 * m, 5 * m);
        fillRounded(p, box, round ? 1.1 * m : 0, kNavy);
        fillRounded(p, box.adjusted(m, m, -m, -m), round ? 0.5 * m : 0, kPaper);
        fillRounded(p, box.adjusted(m + gap, m + gap, -m - gap, -m - gap),
                    round ? 0.45 * m : 0, kNavy);
    }
    return img;
}

// ------------------------------------------------------- tool bar icons
// Each icon is drawn on a 16 x 16 unit grid; at 32 pixels the painter scales
// by two. One-unit outlines sit on half units so they cover whole pixels.

QPen pen(const QColor &c, qreal w, Qt::PenCapStyle cap = Qt::SquareCap) {
    return QPen(c, w, Qt::SolidLine, cap, Qt::MiterJoin);
}

void drawExport(QPainter &p) {
    // A diskette.
    QPainterPath body;
    body.moveTo(1.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();
    p.setPen(pen(kNavy, 1));
    p.setBrush(kLightTeal);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRect(QRectF(4, 2, 7, 4));
    p.setBrush(kLightTeal);
    p.drawRect(QRectF(8, 3, 2, 2));
    p.setPen(pen(kNavy, 1));
    p.setBrush(kWhite);
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
    p.setPen(pen(kTeal, 1));
    p.drawLine(QPointF(5.5, 10.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(5.5, 12.5), QPointF(10.5, 12.5));
}

void drawClear(QPainter &p) {
    // An eraser lying at 45 degrees above the line it wipes.
    p.save();
    p.translate(8, 7);
    p.rotate(-45);
    const QRectF body(-6, -3, 12, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRect(body);
    p.setBrush(kTeal);
    p.drawRect(QRectF(-6, -3, 5, 6));
    p.setPen(pen(kNavy, 1, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
    p.drawLine(QPointF(-1, -3), QPointF(-1, 3));
    p.restore();
    p.setPen(pen(kNavy, 1));
    p.drawLine(QPointF(2.5, 14.5), QPointF(13.5, 14.5));
}

void drawBorder(QPainter &p) {
    // A symbol inside a thick frame.
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRect(QRectF(1, 1, 14, 14));
    p.setBrush(kWhite);
    p.drawRect(QRectF(4, 4, 8, 8));
    p.setBrush(kTeal);
    p.drawRect(QRectF(6, 6, 4, 4));
}

void drawRotateLeft(QPainter &p) {
    // A small symbol with an arrow turning anticlockwise around it.
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(QRectF(6, 7, 4, 4));
    p.setPen(pen(kNavy, 2, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // From the top, clockwise round to the left: the gap is the upper left.
    p.drawArc(QRectF(3, 4, 10, 10), 90 * 16, -270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(8.5, 0.5), QPointF(8.5, 7.5)}));
}

void drawRotateRight(QPainter &p) {
    p.save();
    p.translate(16, 0);
    p.scale(-1, 1);
    drawRotateLeft(p);
    p.restore();
}

void drawBackgroundColor(QPainter &p) {
    // A paint bucket, running over, above a colour bar.
    p.setPen(pen(kNavy, 1, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3.5, 1.5, 6, 6), 0, 180 * 16);
    QPainterPath bucket;
    bucket.moveTo(2.5, 4.5);
    bucket.lineTo(10.5, 4.5);
    bucket.lineTo(9.5, 10.5);
    bucket.lineTo(3.5, 10.5);
    bucket.closeSubpath();
    p.setBrush(kWhite);
    p.drawPath(bucket);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(QRectF(3, 5, 7, 2));
    p.drawRect(QRectF(10, 4, 3, 2));
    p.drawRoundedRect(QRectF(11.5, 4, 2, 6), 1, 1);
    p.drawRect(QRectF(1, 12, 14, 3));
}

void drawForegroundColor(QPainter &p) {
    // A letter A over a colour bar.
    p.setPen(pen(kNavy, 2, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath a;
    a.moveTo(3, 11);
    a.lineTo(8, 1.5);
    a.lineTo(13, 11);
    p.drawPath(a);
    p.setPen(pen(kNavy, 1.5, Qt::FlatCap));
    p.drawLine(QPointF(5.5, 7.75), QPointF(10.5, 7.75));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(QRectF(1, 12, 14, 3));
}

void drawLens(QPainter &p) {
    p.setPen(pen(kNavy, 2.5, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14, 14));
    p.setPen(pen(kNavy, 1.5));
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
}

void drawZoomIn(QPainter &p) {
    drawLens(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(QRectF(4, 6, 5, 1.5));
    p.drawRect(QRectF(5.75, 4, 1.5, 5.5));
}

void drawZoomOut(QPainter &p) {
    drawLens(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(QRectF(4, 6, 5, 1.5));
}

void drawZoomOriginal(QPainter &p) {
    // The lens over one whole module: actual size.
    drawLens(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(QRectF(4.5, 4.5, 4, 4));
}

void drawExit(QPainter &p) {
    // A door with an arrow leaving through it.
    p.setPen(pen(kNavy, 1));
    p.setBrush(kLightTeal);
    p.drawRect(QRectF(1.5, 1.5, 8, 13));
    p.setPen(pen(kTeal, 2, Qt::FlatCap));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawPolygon(QPolygonF({QPointF(15, 8), QPointF(10.5, 4), QPointF(10.5, 12)}));
}

void drawAbout(QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(8, 4.5), 1.25, 1.25);
    p.drawRect(QRectF(7, 7, 2, 5.5));
}

void drawWebsite(QPainter &p) {
    // A globe.
    const QPointF c(8, 8);
    const qreal r = 6.5;
    p.setPen(Qt::NoPen);
    p.setBrush(kLightTeal);
    p.drawEllipse(c, r, r);
    QPainterPath clip;
    clip.addEllipse(c, r, r);
    p.save();
    p.setClipPath(clip);
    p.setPen(pen(kTeal, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 3, r);
    p.drawLine(QPointF(8, 0), QPointF(8, 16));
    p.drawLine(QPointF(0, 8), QPointF(16, 8));
    p.drawLine(QPointF(0, 4.5), QPointF(16, 4.5));
    p.drawLine(QPointF(0, 11.5), QPointF(16, 11.5));
    p.restore();
    p.setPen(pen(kNavy, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

void drawClipboard(QPainter &p) {
    p.setPen(pen(kNavy, 1));
    p.setBrush(kLightTeal);
    p.drawRect(QRectF(2.5, 2.5, 11, 12));
    p.setBrush(kWhite);
    p.drawRect(QRectF(4.5, 5.5, 7, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(QRectF(5, 1, 6, 3));
    p.setPen(pen(kNavy, 1, Qt::FlatCap));
    p.drawLine(QPointF(6, 7.5), QPointF(10, 7.5));
    p.drawLine(QPointF(6, 9.5), QPointF(10, 9.5));
    p.drawLine(QPointF(6, 11.5), QPointF(9, 11.5));
}

void drawLoad(QPainter &p) {
    // An open folder.
    QPainterPath back;
    back.moveTo(1.5, 2.5);
    back.lineTo(5.5, 2.5);
    back.lineTo(7, 4.5);
    back.lineTo(12.5, 4.5);
    back.lineTo(12.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(pen(kNavy, 1));
    p.setBrush(kLightTeal);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(4, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13, 13.5);
    front.lineTo(1.5, 13.5);
    front.closeSubpath();
    p.setBrush(kTeal);
    p.drawPath(front);
}

void drawImage(QPainter &p) {
    // A picture: sun over hills in a frame.
    p.setPen(pen(kNavy, 1));
    p.setBrush(kWhite);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawEllipse(QPointF(5.5, 6), 1.5, 1.5);
    p.setBrush(kNavy);
    p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6.5, 8), QPointF(9, 10.5),
                             QPointF(10.5, 9), QPointF(14, 13)}));
}

void drawReadScreen(QPainter &p) {
    // A monitor on its stand, a region picked on it with corner marks.
    p.setPen(pen(kNavy, 1));
    p.setBrush(kWhite);
    p.drawRect(QRectF(1.5, 1.5, 13, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRect(QRectF(7, 12, 2, 2));
    p.drawRect(QRectF(4.5, 14, 7, 1.5));
    p.setPen(pen(kTeal, 1, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const qreal l = 4.5, t = 4.5, r = 11.5, b = 8.5, arm = 2;
    for (const auto &corner : {std::pair<QPointF, QPointF>{{l, t}, {1, 1}}, {{r, t}, {-1, 1}},
                               {{l, b}, {1, -1}}, {{r, b}, {-1, -1}}}) {
        const QPointF at = corner.first;
        const QPointF dir = corner.second;
        p.drawLine(at, at + QPointF(dir.x() * arm, 0));
        p.drawLine(at, at + QPointF(0, dir.y() * arm));
    }
}

struct Icon {
    const char *name;
    std::function<void(QPainter &)> draw;
};

QImage drawIcon(const Icon &icon, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    icon.draw(p);
    return img;
}

bool save(const QImage &img, const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons <resources/icons directory>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    for (int size : {16, 32, 48, 64, 128, 256})
        ok &= save(drawMark(size, Qt::transparent),
                   QStringLiteral("%1/hicolor/%2x%2/tessaly.png").arg(out).arg(size));

    // The window's icon at the two sizes the window system is given, made as
    // Qt's icon makes them from the 256-pixel mark (read back from its file,
    // premultiplied, scaled smoothly), so that the program need not decode
    // the large picture at start-up and its window shows the same pixels.
    const QImage large(QStringLiteral("%1/hicolor/256x256/tessaly.png").arg(out));
    for (int size : {16, 32})
        ok &= save(large.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                       .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   QStringLiteral("%1/window/tessaly-%2.png").arg(out).arg(size));

    // 24 bits, white around the tile: the about box takes white as transparent.
    ok &= save(drawMark(64, kWhite).convertToFormat(QImage::Format_RGB888),
               out + QStringLiteral("/logo64.png"));

    const std::vector<Icon> icons = {
        {"export", drawExport},
        {"clear", drawClear},
        {"border", drawBorder},
        {"rotate-left", drawRotateLeft},
        {"rotate-right", drawRotateRight},
        {"background-color", drawBackgroundColor},
        {"foreground-color", drawForegroundColor},
        {"zoom-original", drawZoomOriginal},
        {"zoom-in", drawZoomIn},
        {"zoom-out", drawZoomOut},
        {"exit", drawExit},
        {"about", drawAbout},
        {"website", drawWebsite},
        {"clipboard", drawClipboard},
        {"load", drawLoad},
        {"image", drawImage},
        {"read-screen", drawReadScreen},
    };
    for (const Icon &icon : icons) {
        const QString base = QStringLiteral("%1/actions/%2").arg(out, QLatin1String(icon.name));
        ok &= save(drawIcon(icon, 16), base + QStringLiteral(".png"));
        ok &= save(drawIcon(icon, 32), base + QStringLiteral("@2x.png"));
    }
    return ok ? 0 : 1;
}
