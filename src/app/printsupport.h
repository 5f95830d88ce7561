#pragma once

// Qt Print Support (the printer, its dialogs and the print preview) lives in
// a module of its own, tessaly-printing.so, that the window opens on the
// first print: a start that never prints never loads the library (about
// 1,600 symbol relocations at every start).
//
// This header is the whole of what the module and the window share: Qt's
// widgets and painting types and standard ones, never QtPrintSupport's. The
// window paints and lays out its pages on QPagedPaintDevice, which QPrinter
// is; what only a QPrinter can do is the module's. Both sides are built
// together by the same compiler, and the table's version guards against a
// module of another build.

#include <functional>

class QDialog;
class QPagedPaintDevice;
class QWidget;

/// What the window gives the print preview.
struct PrintPreviewHooks {
    /// Called once with the dialog before it is shown, to add the window's
    /// own controls, and a function that paints the preview anew.
    std::function<void(QDialog &dialog, const std::function<void()> &repaint)> Decorate;
    /// Paints one page: the preview's or the real printer's.
    std::function<void(QPagedPaintDevice &page)> Paint;
    /// The printer prints in shades of gray (with black alone) rather than
    /// colour; set before each page is painted.
    bool Gray = false;
};

/// What the module gives: its entry points.
struct PrintSupportTable {
    int Version; ///< first, as every module's table (modules/programmodule.h)
    /// Qt's print preview (object name "printPreview") on a high-resolution
    /// printer of its own, decorated and painted through `hooks`; its print
    /// button opens Qt's print dialog. True when the dialog was accepted, that
    /// is, the pages were printed.
    bool (*ShowPrintPreview)(QWidget *parent, const PrintPreviewHooks &hooks);
};

/// Changes whenever PrintSupportTable or PrintPreviewHooks change.
inline constexpr int kPrintSupportTableVersion = 1;

/// The exported function of the module that gives its table.
inline constexpr char kPrintSupportTableSymbol[] = "tessaly_print_support_table";

/// The module's file name.
inline constexpr char kPrintSupportModuleName[] = "tessaly-printing.so";

/// The print support could not be opened: the module is missing or does not
/// match. what() names the file and the reason.
/// The module's table, opened on the first call (the GUI thread's; the
/// table never changes after). Throws ModuleUnavailable
/// (modules/programmodule.h) when it cannot be opened, on this and every
/// later call.
const PrintSupportTable &PrintSupport();
