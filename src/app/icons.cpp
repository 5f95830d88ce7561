#include "icons.h"

#include "bakedpictures.h"

#include <qdrawutil.h>
#include <QFile>
#include <QGroupBox>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>
#include <optional>
#include <utility>

void InitProgramResources()
{
    // The icons are compiled into a static library, whose resource
    // initialiser the linker would drop unless something refers to it.
    static const bool done = [] {
        Q_INIT_RESOURCE(tessaly);
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap ReadProgramPicture(const QString &path)
{
    // The icons were decoded when the program was built, by this same
    // reader (bakedpictures.h).
    QImage baked = BakedProgramPicture(path);
    if (!baked.isNull())
        return QPixmap::fromImage(std::move(baked));
    // The format named and detection off: otherwise Qt's reader asks every
    // image plug-in whether it reads "png" before it takes its own built-in
    // reader, loading them all (about a tenth of the start-up).
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

namespace {

/// Whether the resources hold `path`: the baked pictures answer without a
/// lookup in the resource tree.
bool ProgramPictureExists(const QString &path)
{
    return FindBakedPicture(path) || QFile::exists(path);
}

/// One picture of an icon: its file and its width (the pictures are square).
struct PictureFile {
    QString Path;
    int Size = 0;
    bool Loaded = false;
};

// The program's own pictures, decoded on first use and, on a screen of
// scale 1, only the one a size asks for: most icons sit in menus that may
// never open, the double-size pictures serve only screens of scale 2, and the
// window's icon need not decode its 256-pixel picture for the window
// system's 16 and 32 pixels. The pixmaps go into a QIcon of Qt's own, which
// chooses, scales and greys them as it always has: for a size it takes the
// smallest picture at least that large (else the largest), and that is the
// one loaded here before it is asked. On a scaled screen the icon is made as
// Qt makes one from its files (`Added`), whatever that loads.
class ProgramIconEngine final : public QIconEngine {
public:
    ProgramIconEngine(std::vector<PictureFile> pictures, std::vector<std::pair<QString, QSize>> added)
        : m_pictures(std::move(pictures)), m_added(std::move(added))
    {
    }

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("tessaly"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16), QSize(32, 32)}; }
    bool isNull() override { return false; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return AtScaleOne(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 1)
            return pixmap(size, mode, state);
        return Added().pixmap(size, scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (painter->device() && painter->device()->devicePixelRatio() > 1)
            Added().paint(painter, rect, Qt::AlignCenter, mode, state);
        else
            AtScaleOne(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return AtScaleOne(size).actualSize(size, mode, state);
    }

private:
    const QIcon &AtScaleOne(const QSize &size)
    {
        // m_pictures is in increasing size.
        const int wanted = std::max(size.width(), size.height());
        auto picture = std::find_if(m_pictures.begin(), m_pictures.end(),
                                    [&](const PictureFile &p) { return p.Size >= wanted; });
        if (picture == m_pictures.end())
            picture = std::prev(m_pictures.end());
        if (!picture->Loaded) {
            picture->Loaded = true;
            m_scaleOne.addPixmap(ReadProgramPicture(picture->Path));
        }
        return m_scaleOne;
    }

    const QIcon &Added()
    {
        if (m_fromFiles.isNull()) {
            for (const auto &[path, size] : m_added)
                m_fromFiles.addFile(path, size);
        }
        return m_fromFiles;
    }

    std::vector<PictureFile> m_pictures;
    std::vector<std::pair<QString, QSize>> m_added;
    QIcon m_scaleOne;
    QIcon m_fromFiles;
};

// An icon whose pictures are made on first use by `make`: for the style's
// icons of widgets that are seldom or never drawn.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("tessaly-deferred"); }
    bool isNull() override { return false; }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Made().availableSizes(mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Made().pixmap(size, scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().actualSize(size, mode, state);
    }

private:
    const QIcon &Made()
    {
        if (m_make) {
            m_icon = m_make();
            m_make = nullptr;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

// The application's style as it is, but for the arrows of the menu bar's and
// the tool bars' extension buttons: Qt makes them when it makes the bars and
// reads their pictures from files whose format it does not name, which loads
// every image plug-in, while the buttons show only when a bar is too narrow.
// Here their pictures are asked of the style when first drawn. Fusion's
// group box frame likewise (below).
class DeferredExtensionIconsStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        const bool extension = icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton;
        // An option of a derived kind might carry what a copy of its base
        // part loses: those go through as they come.
        if (!extension || (option && option->type != QStyleOption::SO_Default))
            return QProxyStyle::standardIcon(icon, option, widget);
        // The option's values are kept (the button's direction, palette and
        // state as they were asked with); the widget and the option's object
        // are left out, since the button may be gone when the picture is made.
        std::optional<QStyleOption> saved;
        if (option) {
            saved = *option;
            saved->styleObject = nullptr;
        }
        // The base style lives as long as the application's style; the
        // pointer is cleared should it go first.
        const QPointer<QStyle> base(baseStyle());
        return QIcon(new DeferredIconEngine([base, icon, saved] {
            return base ? base->standardIcon(icon, saved ? &*saved : nullptr, nullptr) : QIcon();
        }));
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        if (element == PE_FrameGroupBox && option && baseStyle()->name() == QLatin1String("fusion")) {
            DrawFusionGroupBoxFrame(option, painter, widget);
            return;
        }
#endif
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Fusion's group box frame as Qt 6.4 draws it: its frame picture laid
    // over the box below the title. Qt reads the picture with the format
    // left to detection, which loads every image plug-in at the first paint
    // of a group box (about a tenth of the start-up); here the same picture
    // is read by the PNG reader alone, so the frame is drawn from the same
    // pixels. Later Qt versions draw it differently and keep their own way.
    void DrawFusionGroupBoxFrame(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
    {
        constexpr int kFusionGroupBoxTopMargin = 3;
        if (m_groupBoxFrame.isNull())
            m_groupBoxFrame = ReadProgramPicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
        int topMargin = kFusionGroupBoxTopMargin;
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        if (!box || box->isCheckable() || !box->title().isEmpty())
            topMargin += std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
        qDrawBorderPixmap(painter, option->rect.adjusted(0, topMargin, 0, 0), QMargins(6, 6, 6, 6), m_groupBoxFrame);
    }

    mutable QPixmap m_groupBoxFrame;
#endif
};

QIcon ThemeIconOr(const char *themeName, const QIcon &fallback)
{
    // Without a desktop theme Qt falls back to "hicolor", which holds
    // application icons only: asking it for action icons costs a long search
    // of the icon folders at every start and never finds one.
    const QString theme = QIcon::themeName();
    const bool haveTheme = !theme.isEmpty() && theme != QLatin1String("hicolor");
    if (themeName && haveTheme && QIcon::hasThemeIcon(QLatin1String(themeName)))
        return QIcon::fromTheme(QLatin1String(themeName), fallback);
    return fallback;
}

} // namespace

QIcon ProgramIcon(const char *name, const char *themeName)
{
    InitProgramResources();
    const QString single = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
    const QString twice = QStringLiteral(":/icons/%1@2x.png").arg(QLatin1String(name));
    QIcon fallback;
    if (ProgramPictureExists(single)) {
        // At scale 1 Qt's icon of the two files gives the single-size picture
        // for every size, so that is the only one read there.
        std::vector<std::pair<QString, QSize>> added{{single, QSize(16, 16)}};
        if (ProgramPictureExists(twice))
            added.emplace_back(twice, QSize(32, 32));
        fallback = QIcon(new ProgramIconEngine({{single, 16}}, std::move(added))); // the icon owns its engine
    }
    return ThemeIconOr(themeName, fallback);
}

QIcon ProgramWindowIcon()
{
    InitProgramResources();
    // The 16 and 32 pixels are the 256 as Qt scales it (make-icons.cpp).
    const QString mark = QStringLiteral(":/icons/tessaly.png");
    std::vector<PictureFile> pictures{{QStringLiteral(":/icons/window/tessaly-16.png"), 16},
                                      {QStringLiteral(":/icons/window/tessaly-32.png"), 32},
                                      {mark, 256}};
    return ThemeIconOr("tessaly", QIcon(new ProgramIconEngine(std::move(pictures), {{mark, QSize(16, 16)}})));
}

namespace {

// The swatch as QPixmapIconEngine would show it, without its pixmap cache:
// never larger than the picture, smaller by smooth scaling, the other modes
// as the style makes them from the normal one.
class ColourSwatchEngine final : public QIconEngine {
public:
    explicit ColourSwatchEngine(QPixmap swatch) : m_swatch(std::move(swatch)) {}

    QIconEngine *clone() const override { return new ColourSwatchEngine(m_swatch); }
    QString key() const override { return QStringLiteral("tessaly-swatch"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_swatch.size()}; }
    bool isNull() override { return m_swatch.isNull(); }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        QSize actual = m_swatch.size();
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        QPixmap shown = actual == m_swatch.size()
            ? m_swatch
            : m_swatch.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            shown = QApplication::style()->generatedIconPixmap(mode, shown, &option);
        }
        return shown;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    QPixmap m_swatch;
};

} // namespace

QPixmap ColourSwatchPicture(const QColor &colour)
{
    QImage glyph(16, 16, QImage::Format_RGB888);
    glyph.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter painter(&glyph);
    painter.fillRect(QRect(1, 1, 14, 14), colour);
    painter.end();
    return QPixmap::fromImage(glyph);
}

QIcon ColourSwatchIcon(const QColor &colour)
{
    return QIcon(new ColourSwatchEngine(ColourSwatchPicture(colour)));
}

void DeferExtensionIcons(QApplication &app)
{
    // The proxy takes the style the application has chosen (a -style
    // argument, QT_STYLE_OVERRIDE or the desktop's) as its base and owns it.
    app.setStyle(new DeferredExtensionIconsStyle(QApplication::style()));
}
