/*
 * Writes messages and a one-line progress display to standard error, both through Put. ItemDone
 * advances the count and Message interrupts the display; either may call Draw, which computes rate
 * and time left from the clock started in the constructor. m_drawn tells Clear whether there is a
 * line to erase, and m_progress gates drawing.
 */
#include "reporter.h"

#include <unistd.h>

namespace {

constexpr qint64 kRedrawMs = 100;

void Put(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QString Duration(qint64 seconds)
{
    // 3725 seconds gives "1:02:05", 65 gives "1:05".
    return seconds >= 3600 ? QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600)
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                           : QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString StreamName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("stdin") : path;
}

Reporter::Reporter(bool progressWanted) : m_progress(progressWanted && isatty(STDERR_FILENO))
{
    m_clock.start();
}

Reporter::~Reporter()
{
    EndProgress();
}

void Reporter::Message(const QString &message, const QString &file, qint64 line)
{
    Clear();
    QString where;
    if (!file.isEmpty())
        where = line > 0 ? QStringLiteral("%1:%2: ").arg(file).arg(line) : file + QStringLiteral(": ");
    Put(QStringLiteral("tessaly: ") + where + message + u'\n');
    // Before the first item there is no line to restore. This redraw ignores kRedrawMs but
    // restarts the interval.
    if (m_progress && m_done > 0)
        Draw();
}

void Reporter::ItemDone()
{
    ++m_done;
    if (m_progress && m_clock.elapsed() - m_lastDraw >= kRedrawMs)
        Draw();
}

void Reporter::Draw()
{
    m_lastDraw = m_clock.elapsed();
    const double seconds = double(m_lastDraw) / 1000.0;
    const double rate = seconds > 0 ? double(m_done) / seconds : 0.0;
    QString line = m_total > 0 ? QStringLiteral("%1/%2").arg(m_done).arg(m_total) : QString::number(m_done);
    line += QStringLiteral(" symbols, %1/s").arg(qRound64(rate));
    // A zero rate would divide by zero. 200 of 1000 done in 4 s is 50/s, so 800 remaining show
    // "0:16 left"; a count past the total shows "0:00".
    if (m_total > 0 && rate > 0)
        line += QStringLiteral(", %1 left").arg(Duration(qRound64(double(qMax<qint64>(0, m_total - m_done)) / rate)));
    // \r to the line's start, ESC [ K clears what a longer line left.
    Put(QStringLiteral("\r") + line + QStringLiteral("\x1b[K"));
    m_drawn = true;
}

void Reporter::Clear()
{
    if (m_drawn)
        Put(QStringLiteral("\r\x1b[K"));
    m_drawn = false;
}

void Reporter::EndProgress()
{
    Clear();
    // Later items are still counted but draw nothing, so the destructor may repeat this call.
    m_progress = false;
}
