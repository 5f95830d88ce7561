#pragma once

// The keys of the content templates' fields: `--field key=value` on the
// command line and the CSV column names. The template table (payloads.cpp)
// and the composers and readers of each family use these names, so a key is
// spelled in one place.
namespace FieldKey {
inline constexpr char Ssid[] = "ssid";
inline constexpr char Security[] = "security";
inline constexpr char Password[] = "password";
inline constexpr char Hidden[] = "hidden";
inline constexpr char Name[] = "name";
inline constexpr char Org[] = "org";
inline constexpr char Phones[] = "phones";
inline constexpr char Emails[] = "emails";
inline constexpr char Address[] = "address";
inline constexpr char Url[] = "url";
inline constexpr char Note[] = "note";
inline constexpr char Given[] = "given";
inline constexpr char Family[] = "family";
inline constexpr char Street[] = "street";
inline constexpr char City[] = "city";
inline constexpr char Region[] = "region";
inline constexpr char Postcode[] = "postcode";
inline constexpr char Country[] = "country";
inline constexpr char To[] = "to";
inline constexpr char Subject[] = "subject";
inline constexpr char Body[] = "body";
inline constexpr char Number[] = "number";
inline constexpr char Message[] = "message";
inline constexpr char Lat[] = "lat";
inline constexpr char Lon[] = "lon";
inline constexpr char Query[] = "query";
inline constexpr char Summary[] = "summary";
inline constexpr char Start[] = "start";
inline constexpr char End[] = "end";
inline constexpr char Utc[] = "utc";
inline constexpr char Location[] = "location";
inline constexpr char Description[] = "description";
// Payments: a SEPA credit transfer (with Name for the beneficiary) and a
// Swiss QR-bill (with Message).
inline constexpr char Version[] = "version";
inline constexpr char Charset[] = "charset";
inline constexpr char Bic[] = "bic";
inline constexpr char Iban[] = "iban";
inline constexpr char Amount[] = "amount";
inline constexpr char Purpose[] = "purpose";
inline constexpr char Reference[] = "reference";
inline constexpr char Text[] = "text";
inline constexpr char Info[] = "info";
inline constexpr char Currency[] = "currency";
inline constexpr char Billing[] = "billing";
inline constexpr char Alt1[] = "alt1";
inline constexpr char Alt2[] = "alt2";
// A QR-bill's two structured addresses, the creditor's and the debtor's.
inline constexpr char CreditorName[] = "cr_name";
inline constexpr char CreditorStreet[] = "cr_street";
inline constexpr char CreditorBuilding[] = "cr_building";
inline constexpr char CreditorPostcode[] = "cr_postcode";
inline constexpr char CreditorTown[] = "cr_town";
inline constexpr char CreditorCountry[] = "cr_country";
inline constexpr char DebtorName[] = "db_name";
inline constexpr char DebtorStreet[] = "db_street";
inline constexpr char DebtorBuilding[] = "db_building";
inline constexpr char DebtorPostcode[] = "db_postcode";
inline constexpr char DebtorTown[] = "db_town";
inline constexpr char DebtorCountry[] = "db_country";
} // namespace FieldKey
