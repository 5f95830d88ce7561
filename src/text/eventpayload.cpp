/*
 * Turns the fields of a calendar event into a VEVENT payload and reads such a payload back into
 * the same fields. Both directions pass through LocalDateTime: composing reads what was typed,
 * checks the order of the two times and writes the basic form, while reading goes from the basic
 * form back to the typed one. One UTC flag covers both times, so it becomes a 'Z' on each when
 * composing, and start and end must agree on it when reading.
 */
#include "payloadfamilies.h"

#include "payloadkeys.h"
#include "payloadsyntax.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <utility>

// ---------------------------------------------------------------- calendar event (RFC 5545)

namespace {

// A date and a time of day without a zone; whether they are UTC travels beside it as a bool.
struct LocalDateTime {
    QDate Date;
    QTime Time;
    bool operator<(const LocalDateTime &other) const
    {
        // The time decides only between equal dates: the 24th at 23:00 comes before the 25th at
        // 01:00.
        return Date != other.Date ? Date < other.Date : Time < other.Time;
    }
};

// "2026-12-24 18:00", "2026-12-24T18:00:30" or "20261224T180000". Zone
// markers are not taken here: the event's UTC flag says it for both times.
std::optional<LocalDateTime> ReadDateTime(const QString &text)
{
    static const QRegularExpression typed(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    static const QRegularExpression basic(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})T(\\d{2})(\\d{2})(\\d{2})$"));
    auto match = typed.match(text);
    if (!match.hasMatch())
        match = basic.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The typed form may lack seconds. Group 6 is then an empty string, which toInt turns into 0,
    // so 18:00 is read as 18:00:00.
    const auto n = [&match](int i) { return match.captured(i).toInt(); };
    LocalDateTime value{QDate(n(1), n(2), n(3)), QTime(n(4), n(5), n(6))};
    // The patterns count digits only: 2026-02-30 or 25:00 gets through them and is refused here.
    if (!value.Date.isValid() || !value.Time.isValid())
        return std::nullopt;
    return value;
}

// Zero seconds are dropped, so 20261224T180000 becomes "2026-12-24 18:00". ReadDateTime takes both
// results, so fields filled by ParseEvent can be composed again.
QString TypedDateTime(const LocalDateTime &value)
{
    const QString time = value.Time.toString(value.Time.second() ? QStringLiteral("HH:mm:ss")
                                                                 : QStringLiteral("HH:mm"));
    return value.Date.toString(QStringLiteral("yyyy-MM-dd ")) + time;
}

// The 'Z' only labels the time as UTC; the digits are written as they were given, with no
// conversion.
QString BasicDateTime(const LocalDateTime &value, bool utc)
{
    return value.Date.toString(QStringLiteral("yyyyMMdd")) + value.Time.toString(QStringLiteral("'T'HHmmss")) +
           (utc ? QLatin1String("Z") : QLatin1String(""));
}

} // namespace

ComposedPayload ComposeEvent(const PayloadFields &f)
{
    const auto start = ReadDateTime(V(f, FieldKey::Start));
    const auto end = ReadDateTime(V(f, FieldKey::End));
    const QString format = QStringLiteral("%1 must be a date and time such as 2026-12-24 18:00.");
    if (!start)
        return Failure(format.arg(QLatin1String("Start")));
    // The end is optional, so an empty field passes, but text that cannot be read is an error and
    // not a missing end.
    if (!V(f, FieldKey::End).isEmpty() && !end)
        return Failure(format.arg(QLatin1String("End")));
    // An end equal to the start is accepted.
    if (end && *end < *start)
        return Failure(QStringLiteral("The event cannot end before it starts."));
    const bool utc = IsYes(f, FieldKey::Utc);
    // The SUMMARY line is written even for an empty summary; the optional properties below are
    // left out when they have no value.
    QStringList lines{QStringLiteral("BEGIN:VEVENT"), QLatin1String("SUMMARY:") + EscapeText(V(f, FieldKey::Summary)),
                      QLatin1String("DTSTART:") + BasicDateTime(*start, utc)};
    if (end)
        lines << QLatin1String("DTEND:") + BasicDateTime(*end, utc);
    if (!V(f, FieldKey::Location).isEmpty())
        lines << QLatin1String("LOCATION:") + EscapeText(V(f, FieldKey::Location));
    if (!V(f, FieldKey::Description).isEmpty())
        lines << QLatin1String("DESCRIPTION:") + EscapeText(V(f, FieldKey::Description));
    lines << QStringLiteral("END:VEVENT");
    return Success(ContentLines(lines));
}

namespace {

// A DTSTART/DTEND value: basic form, 'Z' or not. Date-only values and
// times in a named zone (parameters) never get here or fail here.
std::optional<std::pair<LocalDateTime, bool>> ReadEventTime(QString value)
{
    const bool utc = value.endsWith(QLatin1Char('Z'));
    if (utc)
        value.chop(1);
    // ReadDateTime also takes the typed form with dashes, which is not accepted from a payload, so
    // the shape is checked first.
    static const QRegularExpression basic(QStringLiteral("^\\d{8}T\\d{6}$"));
    const auto time = basic.match(value).hasMatch() ? ReadDateTime(value) : std::nullopt;
    if (!time)
        return std::nullopt;
    return std::make_pair(*time, utc);
}

} // namespace

std::optional<PayloadFields> ParseEvent(const QString &text)
{
    const auto entries = ReadContentLines(text, QStringLiteral("VEVENT"));
    if (!entries)
        return std::nullopt;
    const auto p = Collect(*entries,
                           {QStringLiteral("SUMMARY"), QStringLiteral("DTSTART"), QStringLiteral("DTEND"),
                            QStringLiteral("LOCATION"), QStringLiteral("DESCRIPTION")}, {});
    if (!p)
        return std::nullopt;
    const auto start = ReadEventTime(First(*p, "DTSTART"));
    // Kept apart from the value so that an unreadable DTEND refuses the payload; otherwise it
    // would look like an event without an end.
    const bool hasEnd = p->contains(QStringLiteral("DTEND"));
    const auto end = hasEnd ? ReadEventTime(First(*p, "DTEND")) : std::nullopt;
    const auto summary = UnescapeText(First(*p, "SUMMARY"));
    const auto location = UnescapeText(First(*p, "LOCATION"));
    const auto description = UnescapeText(First(*p, "DESCRIPTION"));
    // Start and end in different kinds of time cannot share one UTC flag.
    if (!start || (hasEnd && (!end || end->second != start->second)) || !summary || !location || !description)
        return std::nullopt;
    // The start's flag can stand for both times because a differing end was refused above.
    return PayloadFields{{QLatin1String(FieldKey::Summary), *summary},
                         {QLatin1String(FieldKey::Start), TypedDateTime(start->first)},
                         {QLatin1String(FieldKey::End), end ? TypedDateTime(end->first) : QString()},
                         {QLatin1String(FieldKey::Utc), start->second ? QStringLiteral("yes") : QStringLiteral("no")},
                         {QLatin1String(FieldKey::Location), *location},
                         {QLatin1String(FieldKey::Description), *description}};
}
