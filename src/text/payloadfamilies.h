#pragma once

#include "payloads.h"

#include <optional>

// The composers and readers of the templates that are not payments (those
// are epcpayload.h and swissqrbill.h), one family a file: Wi-Fi
// (wifipayload.cpp), contacts (contactpayload.cpp: MeCard and vCard 3.0),
// URI kinds (uripayload.cpp: mailto:, SMSTO:, tel:, geo:, http(s)) and
// calendar events (eventpayload.cpp). The template table (payloads.cpp)
// holds their fields and calls them through PayloadTemplate::Compose and
// Parse, which add the checks every template shares: the composers get every
// field in its canonical form, and a reader returns nullopt for text that is
// not its payload or holds something the form cannot show.

ComposedPayload ComposeWifi(const PayloadFields &fields);
std::optional<PayloadFields> ParseWifi(const QString &text);
ComposedPayload ComposeMecard(const PayloadFields &fields);
std::optional<PayloadFields> ParseMecard(const QString &text);
ComposedPayload ComposeVcard(const PayloadFields &fields);
std::optional<PayloadFields> ParseVcard(const QString &text);
ComposedPayload ComposeEmail(const PayloadFields &fields);
std::optional<PayloadFields> ParseEmail(const QString &text);
ComposedPayload ComposeSms(const PayloadFields &fields);
std::optional<PayloadFields> ParseSms(const QString &text);
ComposedPayload ComposePhone(const PayloadFields &fields);
std::optional<PayloadFields> ParsePhone(const QString &text);
ComposedPayload ComposeGeo(const PayloadFields &fields);
std::optional<PayloadFields> ParseGeo(const QString &text);
ComposedPayload ComposeEvent(const PayloadFields &fields);
std::optional<PayloadFields> ParseEvent(const QString &text);
ComposedPayload ComposeUrl(const PayloadFields &fields);
std::optional<PayloadFields> ParseUrl(const QString &text);
