/*
 * Reads the licence list from the application's resources and turns its JSON into entries. all()
 * loads the file on first use and hands the bytes to decode(), which returns either the complete
 * list or an empty one. Callers therefore see a failure as an empty list, not as an exception of
 * type JsonError.
 */
#include "Quillmoor/help/LicenseEntry.h"

#include "QuillmoorPlatform/base/Json.h"

#include <QFile>

namespace qm {

const QList<LicenseEntry>& LicenseEntry::all()
{
    // The lambda runs once, and its result is kept even when the file could not be opened, so a
    // failed read is not tried again. The licence rows hold references to these entries, which
    // rely on the list staying unchanged.
    static const QList<LicenseEntry> entries = [] {
        QFile file(":/Licenses.json");
        // The bytes from readAll() are a temporary that lives until decode() has returned, which
        // is long enough for the view it takes; the entries own their strings.
        return file.open(QIODevice::ReadOnly) ? decode(file.readAll()) : QList<LicenseEntry>();
    }();
    return entries;
}

// The function-level try covers the whole body, so an error in parsing and one in a single field
// end in the same handler.
QList<LicenseEntry> LicenseEntry::decode(QByteArrayView json)
try {
    const Json list = json::parse(json);
    QList<LicenseEntry> entries;
    // Entries keep the order of the JSON array. If the third of five elements raises a JsonError,
    // the two already gathered are dropped with the local list and the result has none.
    for (const Json& element : json::array(list)) {
        LicenseEntry entry{
            .name = json::as<QString>(json::member(element, "name")),
            .version = json::as<QString>(json::member(element, "version")),
            .license = json::as<QString>(json::member(element, "license")),
            .url = json::as<QString>(json::member(element, "url")),
            .text = json::as<QString>(json::member(element, "text")),
        };
        // The notice alone may be missing, hence find() with a null check where the other fields
        // use member(). A missing notice leaves the optional unset, which the detail page takes as
        // no notice section.
        if (const Json* notice = json::find(element, "notice"))
            entry.notice = json::as<QString>(*notice);
        entries.append(std::move(entry));
    }
    return entries;
} catch (const JsonError&) {
    return {};
}

} // namespace qm
