#include "accessibility.h"

#include "generation/symbologycatalogue.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <unordered_map>

namespace {

// Re-applies the readable colour whenever the palette it depends on changes;
// it lives as long as the widget it watches (its parent).
class ReadableTextKeeper : public QObject {
public:
    ReadableTextKeeper(QWidget *widget, QColor (*preferred)(const QPalette &))
        : QObject(widget), m_widget(widget), m_preferred(preferred)
    {
        widget->installEventFilter(this);
        Apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::PaletteChange)
            Apply();
        return false;
    }

private:
    void Apply()
    {
        QPalette palette = m_widget->palette();
        const QColor wanted = ReadableColour(m_preferred(palette), palette.color(QPalette::Window));
        // Setting the palette raises PaletteChange again; the colour is then
        // already right, which ends it.
        if (palette.color(QPalette::WindowText) == wanted)
            return;
        palette.setColor(QPalette::WindowText, wanted);
        m_widget->setPalette(palette);
    }

    QWidget *m_widget;
    QColor (*m_preferred)(const QPalette &);
};

// One row per control: what a screen reader calls it and, where the name
// alone leaves it open, what it does. Captions and hints stay as they are.
struct AccessibleRow {
    const char *ObjectName;
    const char *Name;
    const char *Description;
};

const AccessibleRow kAccessibleRows[] = {
    {"tbExport", "Export", "Save the image to a file; opens the list of formats."},
    {"tbClear", "Clear", "Clear input."},
    {"tbBorder", "Border", "Choose the border; opens the list of borders."},
    {"tbRotateLeft", "Rotate left", "Rotate image left."},
    {"tbRotateRight", "Rotate right", "Rotate image right."},
    {"tbBackgroundColor", "Set background color", "Choose background color."},
    {"tbForegroundColor", "Set foreground color", "Choose foreground color."},
    {"cbSymbology", "Symbology", "Barcode symbology"},
    {"btnBackColor", "Background color", nullptr}, // described with its colour
    {"btnForeColor", "Foreground color", nullptr},
    {"cbBorderType", "Border type", nullptr},
    {"seBorderWidth", "Border width", "In modules, 1 to 10; only with a border."},
    {"sbNormal", "Normal preview", "Zoom back to 1 and undo the rotation."},
    {"SpeedButton4", "Increase size", "Increase size."},
    {"tbScale", "Preview zoom", "Up or Page Up enlarges the preview, Down or Page Down shrinks it."},
    {"SpeedButton5", "Decrease size", "Decrease size."},
    {"sbRotateLeft", "Rotate left", "Rotate image left."},
    {"sbRotateRight", "Rotate right", "Rotate image right."},
    {"PaintArea", "Preview", nullptr}, // described in each regeneration
    {"pcData", "Input data", nullptr},
    {"eInputData", "Input data", "The text the symbol holds."},
    {"btnLoadFromFile", "Load", "Load data from file."},
    {"Label4", "Insert example", "Puts the example text into the editor; Enter or Space when focused."},
    {"btnAds", "Vantrel Suite - get more features!", "Opens the maker's web page."},
    // The Symbol page names its own options after their captions.
    // Labels whose text changes keep that text as their name, so a reader
    // reads what they say; the description tells what they are.
    {"lblCharset", nullptr, "Characters the symbology takes"},
    {"lblExample", nullptr, "Example text"},
    {"lblReadout", nullptr, "The symbol as encoded"},
    {"lblScanCheck", nullptr, "Scan check"},
    {"statusPanel0", nullptr, "Status"},
    {"statusPanel1", nullptr, "Image size"},
    {"statusPanel2", nullptr, "Characters and bytes"},
    {"statusPanel3", nullptr, "Status"},
};

// The Tab order, along the window from top left to bottom right. Commands
// have no keyboard shortcuts of their own: every one is on a menu (Alt and a
// mnemonic, then the arrow keys) or on a control in this chain. Ctrl+C would
// take copying text from the editor, and Ctrl+S or Ctrl+Q would have to
// choose one format or skip the unsaved-text question, so none is added.
const char *const kTabOrder[] = {
    "cbSymbology", "btnBackColor", "btnForeColor", "cbBorderType", "seBorderWidth",
    "sbNormal", "SpeedButton4", "tbScale", "SpeedButton5", "sbRotateLeft", "sbRotateRight",
    "PaintArea", "pcData", "eInputData", "btnLoadFromFile", "Label4", "btnAds",
    "cbErrorCorrection", "cbVersion", "cbMask", "cbCharacterSet", "cbQuietZone", "seModuleSize", "chkTransparent",
};

// The window's controls by name, from one walk over its widgets rather than
// a walk for each name the tables hold (a hundred of them at every start). A
// name that more than one widget carries is left to findChild, which picks
// one of them the way it always has.
class NamedChildren {
public:
    explicit NamedChildren(QWidget *window) : m_window(window)
    {
        const QList<QWidget *> widgets = window->findChildren<QWidget *>();
        m_byName.reserve(widgets.size());
        for (QWidget *widget : widgets) {
            const QString name = widget->objectName();
            if (name.isEmpty())
                continue;
            const auto [it, added] = m_byName.try_emplace(name, widget);
            if (!added)
                it->second = nullptr;
        }
    }

    QWidget *operator()(const char *name) const
    {
        const QString key = QString::fromLatin1(name);
        const auto it = m_byName.find(key);
        if (it == m_byName.end())
            return nullptr;
        return it->second ? it->second : m_window->findChild<QWidget *>(key);
    }

private:
    QWidget *m_window;
    std::unordered_map<QString, QWidget *> m_byName; ///< null: the name is not unique
};

// Captions above a control become its label for a reader (on Linux a combo
// box's name is its current text and its label comes through this relation).
const char *const kBuddies[][2] = {
    {"Label1", "cbSymbology"},
};

void LinkCaptions(const NamedChildren &children)
{
    for (const auto &pair : kBuddies) {
        auto *caption = qobject_cast<QLabel *>(children(pair[0]));
        if (QWidget *control = children(pair[1]); caption && control)
            caption->setBuddy(control);
    }
}

void NameControls(const NamedChildren &children)
{
    for (const AccessibleRow &row : kAccessibleRows) {
        QWidget *widget = children(row.ObjectName);
        if (!widget)
            continue;
        if (row.Name)
            widget->setAccessibleName(QString::fromUtf8(row.Name));
        if (row.Description)
            widget->setAccessibleDescription(QString::fromUtf8(row.Description));
    }
}

void LayTabOrder(const NamedChildren &children)
{
    QWidget *previous = nullptr;
    for (const char *name : kTabOrder) {
        QWidget *widget = children(name);
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace

QColor ReadableColour(const QColor &preferred, const QColor &background, double minimum)
{
    QColor colour = preferred.toRgb();
    colour.setAlpha(255);
    if (ContrastRatio(colour, background) >= minimum)
        return colour;
    // Only a dark ground changes a colour: on a light one the window keeps its
    // stated colours as they are.
    const bool lighten = ContrastRatio(background, Qt::white) > ContrastRatio(background, Qt::black);
    if (!lighten)
        return colour;
    const QColor hsl = colour.toHsl();
    const int step = lighten ? 1 : -1;
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255; lightness += step) {
        const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
        if (ContrastRatio(candidate, background) >= minimum)
            return candidate;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

void KeepTextReadable(QWidget *widget, QColor (*preferred)(const QPalette &))
{
    new ReadableTextKeeper(widget, preferred);
}

QString ColourDescription(const QColor &colour)
{
    return QStringLiteral("Current color %1").arg(colour.name().toUpper());
}

QString PreviewDescription(Symbology symbology, const QString &text, int bytes, QSize size)
{
    const SymbologyRow *row = SymbologyRowOf(symbology);
    QString name = row ? QString::fromUtf8(row->Name) : QString();
    name = name.left(name.indexOf(QStringLiteral(" ("))); // left(-1) is the whole name
    constexpr int kShownCharacters = 60;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (shown.size() > kShownCharacters)
        shown = shown.left(kShownCharacters) + QChar(0x2026);
    return QStringLiteral("%1 holding '%2' (%3 %4), %5 \u00D7 %6 pixels")
        .arg(name, shown)
        .arg(bytes)
        .arg(bytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"))
        .arg(size.width())
        .arg(size.height());
}

QString NoPreviewDescription(const QString &message)
{
    return QStringLiteral("No image: %1").arg(message);
}

void MakeWindowReachable(QWidget *window)
{
    const NamedChildren children(window);
    NameControls(children);
    LinkCaptions(children);
    LayTabOrder(children);
}
