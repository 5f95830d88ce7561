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
} // namespace FieldKey
