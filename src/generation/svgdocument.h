#pragma once

// Qt SVG lives in a module of the program's own, tessaly-svg.so, opened the
// first time an SVG image is read (a logo, a file read back): a start that
// reads none (the window, the command line's symbols) never loads it.
//
// The table below is the whole of what the module and the program share:
// QSvgRenderer's calls, on an object only the module makes and knows. Both
// sides are built together by the same compiler, and the table's version
// guards against a module of another build.

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

/// What the module gives: QSvgRenderer's calls.
struct SvgTable {
    int Version; ///< first, as every module's table (modules/programmodule.h)
    /// A renderer of the file `path` when it is not empty (QSvgRenderer's
    /// reading, compressed .svgz included), otherwise of `data`.
    QSvgRenderer *(*Open)(const QString &path, const QByteArray &data);
    void (*Close)(QSvgRenderer *renderer);
    bool (*IsValid)(const QSvgRenderer *renderer);
    QSizeF (*DefaultSize)(const QSvgRenderer *renderer);
    QRectF (*ViewBox)(const QSvgRenderer *renderer);
    void (*IgnoreAspectRatio)(QSvgRenderer *renderer);
    void (*Render)(QSvgRenderer *renderer, QPainter &painter, const QRectF &target);
};

/// Changes whenever SvgTable changes.
inline constexpr int kSvgTableVersion = 1;

/// The exported function of the module that gives its table.
inline constexpr char kSvgTableSymbol[] = "tessaly_svg_table";

/// The module's file name.
inline constexpr char kSvgModuleName[] = "tessaly-svg.so";

/// An SVG image read through the module, as QSvgRenderer reads and draws it.
/// A QSvgRenderer is an object of one thread: a document is made, asked and
/// drawn on one thread.
class SvgDocument {
public:
    /// Reads the SVG `data`. Throws ModuleUnavailable ("cannot open the SVG
    /// renderer: <the file and the reason>") when the module cannot be
    /// opened, on this and every later call.
    static SvgDocument FromData(const QByteArray &data);
    /// Reads the SVG file `path`; throws as FromData.
    static SvgDocument FromFile(const QString &path);

    /// Whether the image was read and can be drawn.
    bool IsValid() const;
    /// Its width and height as the file gives them.
    QSizeF DefaultSize() const;
    /// Its viewBox.
    QRectF ViewBox() const;
    /// Draws it stretched to the target of Render, not kept to its viewBox's
    /// aspect.
    void IgnoreAspectRatio();
    /// Draws it into `target` on `painter`.
    void Render(QPainter &painter, const QRectF &target);

private:
    struct Closer {
        const SvgTable *Table = nullptr;
        void operator()(QSvgRenderer *renderer) const { Table->Close(renderer); }
    };
    SvgDocument(const SvgTable &table, QSvgRenderer *renderer);
    const SvgTable &Table() const { return *m_renderer.get_deleter().Table; }

    std::unique_ptr<QSvgRenderer, Closer> m_renderer;
};
