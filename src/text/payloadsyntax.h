#pragma once

#include "payloads.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The syntax the content templates' payloads share: results, list fields,
// value checks, backslash escapes (WIFI:, MECARD:), RFC 2426 / RFC 5545 text
// escapes and folded content lines, percent-encoding (mailto:, geo:). Used by
// the composers and readers of each family; no front end needs them.

ComposedPayload Success(QString text);
ComposedPayload Failure(QString error);

/// The value of field `key`; empty when absent.
QString V(const PayloadFields &fields, const char *key);
/// True when field `key` is "yes" (a canonical flag).
bool IsYes(const PayloadFields &fields, const char *key);

/// CR LF and lone CR as LF.
QString Normalized(QString text);
/// The non-blank lines of a list field: a trailing or doubled Return is not
/// an empty item.
QStringList ListItems(const QString &value);
/// Repeated values (TEL, EMAIL) as one list field, a value a line; empty
/// ones are left out.
QString JoinedItems(const QStringList &values);
/// `text` starts with `prefix`, in any case.
bool StartsWith(const QString &text, QLatin1String prefix);
bool HasSpaceOrControl(const QString &text);

/// A key=value list in the order read, names upper-cased.
using Entries = std::vector<std::pair<QString, QString>>;
/// Upper-case name to its values in order.
using Properties = QMap<QString, QStringList>;

/// Groups entries by name. nullopt on a name outside `single` and
/// `multiple`, and on a second value of a name in `single`: the form could
/// not show it.
std::optional<Properties> Collect(const Entries &entries, const QStringList &single, const QStringList &multiple);
/// The first value of `name`; empty when it has none.
QString First(const Properties &properties, const char *name);

/// Digits with the separators people type (spaces, - . ( )); a leading '+'
/// makes it an international number of at most 15 digits. nullopt when the
/// number is good, else the message.
std::optional<QString> PhoneError(const QString &number);
QString WithoutSpaces(QString number);
/// A local part and a domain around the last '@', no spaces; nullopt when good.
std::optional<QString> EmailError(const QString &address);
/// The first item's error by `check`; nullopt when every item is good.
std::optional<QString> FirstError(const QStringList &items, std::optional<QString> (*check)(const QString &));

/// An http or https address; one with no scheme gets https:// ("host:port"
/// counts as no scheme). Fails on any other scheme, spaces and controls.
ComposedPayload WebAddress(const QString &input);
/// WebAddress, or an empty text for an empty input.
ComposedPayload OptionalWebAddress(const QString &input);

/// Backslash before \ ; , : and ".
QString EscapeBackslashed(const QString &value);
QString UnescapeBackslashed(const QString &raw);
/// Splits at every `separator` not escaped by a backslash; the pieces keep
/// their escapes. nullopt when the text ends inside an escape.
std::optional<QStringList> SplitUnescaped(const QString &text, QChar separator);
/// "PREFIX:K:v;K:v;;" to its entries. Empty pieces (the closing ";;") are
/// skipped; nullopt for a piece without a key or another prefix.
std::optional<Entries> ReadBackslashed(const QString &text, QLatin1String prefix);

/// RFC 2426 / RFC 5545 text: \\ \; \, escaped, a line break as \n.
QString EscapeText(const QString &value);
/// Reads \\ \; \, \n \N; other escaped characters stand for themselves.
/// nullopt on a trailing lone backslash.
std::optional<QString> UnescapeText(const QString &raw);
/// A structured value (N, ADR, ORG) split at unescaped ';', each part unescaped.
std::optional<QStringList> TextComponents(const QString &raw);
/// A line longer than 75 UTF-8 octets folded (CR LF and one space) between
/// characters.
QString FoldLine(const QString &line);
/// The lines folded, CR LF after each.
QString ContentLines(const QStringList &lines);
/// "BEGIN:<kind>" ... "END:<kind>" to the entries between, unfolded. CR LF
/// or LF line ends, one final line end optional. nullopt for a property with
/// parameters or a group, which the form cannot show.
std::optional<Entries> ReadContentLines(const QString &text, const QString &kind);

/// UTF-8, every byte but the unreserved characters and `keep` as %XX.
QString PercentEncoded(const QString &value, const QByteArray &keep = {});
/// Strict: every '%' starts two hex digits and the bytes are UTF-8.
std::optional<QString> PercentDecoded(const QString &text);
/// "a=1&b=2" to its decoded items by lower-case name; nullopt on an item
/// without '=', a name outside `names`, a repeated name or a bad escape.
std::optional<QMap<QString, QString>> ReadQuery(const QString &query, const QStringList &names);
