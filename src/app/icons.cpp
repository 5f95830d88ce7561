#include "icons.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>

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

namespace {

// The program's own pictures, decoded on first use: most of them sit in
// menus that may never open, and decoding them all would hold up start-up.
class ProgramIconEngine final : public QIconEngine {
public:
    explicit ProgramIconEngine(QString base) : m_base(std::move(base)) {}

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("tessaly"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16), QSize(32, 32)}; }
    bool isNull() override { return false; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Loaded().pixmap(size, scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().actualSize(size, mode, state);
    }

private:
    const QIcon &Loaded()
    {
        if (m_icon.isNull()) {
            m_icon.addFile(m_base + QStringLiteral(".png"), QSize(16, 16));
            if (QFile::exists(m_base + QStringLiteral("@2x.png")))
                m_icon.addFile(m_base + QStringLiteral("@2x.png"), QSize(32, 32));
        }
        return m_icon;
    }

    QString m_base;
    QIcon m_icon;
};

} // namespace

QIcon ProgramIcon(const char *name, const char *themeName)
{
    InitProgramResources();
    const QString base = QStringLiteral(":/icons/%1").arg(QLatin1String(name));
    QIcon fallback;
    if (QFile::exists(base + QStringLiteral(".png")))
        fallback = QIcon(new ProgramIconEngine(base)); // the icon owns its engine
    // Without a desktop theme Qt falls back to "hicolor", which holds
    // application icons only: asking it for action icons costs a long search
    // of the icon folders at every start and never finds one.
    const QString theme = QIcon::themeName();
    const bool haveTheme = !theme.isEmpty() && theme != QLatin1String("hicolor");
    if (themeName && haveTheme && QIcon::hasThemeIcon(QLatin1String(themeName)))
        return QIcon::fromTheme(QLatin1String(themeName), fallback);
    return fallback;
}
