#pragma once

#include "generation/generationsettings.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

/// How a template field is edited and what its value may be.
enum class FieldKind {
    Line,      ///< one line of text; a line break in it is an error
    MultiLine, ///< several lines, '\n' between them
    Choice,    ///< one of the field's Choices; empty means the first
    Flag,      ///< "yes" or "no" (also accepted: true/false, 1/0, any case); empty means "no"
};

/// One input of a template.
struct PayloadField {
    const char *Key;     ///< name in `--field key=value` and CSV column name
    const char *Label;   ///< form label, with a '&' mnemonic
    FieldKind Kind;
    bool Required;       ///< Compose fails while the value is empty
    const char *Hint;    ///< an example value for an empty editor; "" for none
    QStringList Choices; ///< Choice only: the canonical values, the first is the default
};

/// Field values by key. Compose reads absent keys as empty; Parse and
/// ComposeFields return every key of the template, flags as "yes"/"no" and
/// choices as one of their canonical values.
using PayloadFields = QMap<QString, QString>;

/// What Compose gives: the payload text, or why there is none.
struct ComposedPayload {
    QString Text;  ///< empty when Error is set
    QString Error; ///< one sentence for the user; empty on success
    bool Ok() const { return Error.isEmpty(); }
};

/// One content template: a kind of payload users fill in through a form
/// instead of writing its syntax and escapes by hand.
struct PayloadTemplate {
    const char *Id;      ///< command-line name: wifi, mecard, vcard, email, sms, phone, geo, event, url, epc, qrbill
    const char *Caption; ///< menu caption, with a '&' mnemonic and a trailing ellipsis
    std::vector<PayloadField> Fields;

    /// The template's own composer and reader; call Compose and Parse instead,
    /// which add the checks every template shares.
    ComposedPayload (*Build)(const PayloadFields &fields);
    std::optional<PayloadFields> (*Read)(const QString &text);
    /// What the payload's standard demands of the symbol (payments); none for most.
    SymbolRules Rules = {};

    /// Fields to payload text. Fails (Error set) on a key the template does not
    /// have, an empty required field, a line break in a Line field, a choice or
    /// flag value not allowed, or input the payload cannot carry (a latitude out
    /// of range, an unsafe URL scheme, an end before the start, ...).
    /// Line breaks in MultiLine fields may be LF, CR LF or CR.
    ComposedPayload Compose(const PayloadFields &fields) const;

    /// Payload text to fields; nullopt when `text` is not this template's
    /// payload, or holds something the fields cannot show (an unknown property,
    /// a parameter, a second value where one is allowed), so a form filled
    /// from the result drops nothing. What Compose writes parses back to the
    /// canonical form of the fields it was given.
    std::optional<PayloadFields> Parse(const QString &text) const;

    /// The field with `key`, or nullptr.
    const PayloadField *Field(const QString &key) const;
};

/// Every template, in menu order.
const std::vector<PayloadTemplate> &PayloadTemplates();

/// The template with command-line name `id` (exact, lower case), or nullptr.
const PayloadTemplate *PayloadTemplateById(const QString &id);

/// A text recognised as a template's payload, with its fields.
struct IdentifiedPayload {
    const PayloadTemplate *Template;
    PayloadFields Fields;
};

/// The first template, in menu order, whose Parse accepts `text`; nullopt
/// for any other text (plain text, an empty text, a payload with parts the
/// form cannot show).
std::optional<IdentifiedPayload> IdentifyPayload(const QString &text);

/// The symbol rules of the template whose payload `text` is (Parse accepts
/// it), for the templates that have rules; no rules for any other text. The
/// front ends put them into GenerationSettings::Rules before each
/// regeneration, so that a payment code keeps its standard's level, size and
/// marks however its text came: composed, typed, loaded or read.
SymbolRules ContentSymbolRules(const QString &text);

/// A label without its '&' mnemonic and trailing colon: "&Password:" gives "Password".
QString PlainLabel(const char *label);
