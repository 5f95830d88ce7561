#pragma once

#include "generation/generationsettings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Dialogs;
class QImage;
class QMimeData;
class QWidget;
class ScreenReadCommand;
class TInputEdit;
struct ReadResult;

/// What a drop on the window (or on the editor) holds, by the one rule both
/// use: the first local file among its URLs, else an image, else text. The
/// editor takes text drops itself; files and images go to the window.
struct DroppedContent {
    enum Kinds { None, File, Image, Text };
    Kinds Kind = None;
    QString Path; ///< File only
};
DroppedContent ContentOfDrop(const QMimeData *data);

/// Reading a symbol into the editor, from an image file ("Open image"), the
/// clipboard ("Paste image"), the screen ("Read from screen"), a drop on the
/// window or the editor, or a file handed over at start-up.
///
/// One symbol's text goes into the editor as one edit, after its symbology is
/// selected; the pieces of one structured-append sequence are merged into one
/// text; several symbols give a list to pick from (a cancel keeps the text);
/// none gives a message naming the source, and the editor keeps its text. A
/// reader's error shows in an error box. Exceptions from reading or loading
/// propagate to the caller, except from drops on the editor and screen reads,
/// which show them (no caller of theirs could).
class ReadSymbolCommand : public QObject {
    Q_OBJECT
public:
    /// `selectSymbology` makes the window show the symbology a symbol came in,
    /// as a choice in its list would. `window`, `dialogs` and `editor` must
    /// outlive the command.
    using SymbologySelector = std::function<void(Symbology)>;
    ReadSymbolCommand(QWidget &window, Dialogs &dialogs, TInputEdit &editor, SymbologySelector selectSymbology);
    ~ReadSymbolCommand() override;

    /// Reads the symbols in `image`; `source` names it in messages ("the
    /// clipboard's image"). Returns whether the editor was filled.
    bool ReadImage(const QImage &image, const QString &source);
    /// The same for an image file (ReadSymbolsFromFile), named by its file
    /// name; a file that cannot be read as an image shows the reader's message.
    bool ReadFile(const QString &path);
    /// A dropped or handed-over file: one Qt reads as an image, and an SVG,
    /// PDF or EPS file (VectorFileKindOf), is read for symbols; any other
    /// loads as a text file with the rules of "Load".
    bool OpenFile(const QString &path);

    /// "Open image": asks for an image file and reads it.
    void OpenImage();
    /// "Paste image": reads the clipboard's image; without one, says so.
    void PasteImage();
    /// "Read from screen" (ScreenReadCommand); does nothing while one is under way.
    void ReadScreen();

    /// Whether a drag over the window holding `data` is accepted.
    static bool Accepts(const QMimeData *data) { return ContentOfDrop(data).Kind != DroppedContent::None; }
    /// A drop on the window: a file opens (OpenFile), an image is read, text
    /// goes in at the editor's caret.
    void Drop(const QMimeData *data);
    /// Files and images dropped on the editor's control are taken as dropped
    /// on the window, not pasted as text. Call it again whenever the editor
    /// makes a new control.
    void WatchEditor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Apply(const ReadResult &read, const QString &source);
    /// `image` is the dropped image, `text` the dropped text, for those kinds.
    void Take(const DroppedContent &content, const QImage &image, const QString &text);
    bool Fill(const QByteArray &bytes, Symbology symbology);

    QWidget &m_window;
    Dialogs &m_dialogs;
    TInputEdit &m_editor;
    SymbologySelector m_selectSymbology;
    std::unique_ptr<ScreenReadCommand> m_screenRead; ///< made on the first screen read
};
