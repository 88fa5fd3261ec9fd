#pragma once

#include <type_traits>

// The fields of the catalogue's records, each named once for the store, the sync files, the export and the duplicate
// merge. The stored records of the application and the exported ones of the payload carry the same members, so one
// list serves both. Every name is a file format.

namespace qm {

/// What the duplicate merge does with a field of the survivor, given the same field of a duplicate.
enum class OnMerge {
    keep,
    /// An empty, zero or absent value takes the duplicate's.
    fillIfEmpty,
    /// The later of the two dates.
    later,
    /// The duplicate's entries are added.
    append,
    /// A duplicate taken over from ~/.ssh makes the survivor one too.
    importWins,
};

struct RecordField {
    constexpr RecordField(const char* name, OnMerge onMerge = OnMerge::keep) : RecordField(name, name, onMerge) {}
    constexpr RecordField(const char* name, const char* exportName, OnMerge onMerge = OnMerge::keep)
        : name(name),
          exportName(exportName),
          onMerge(onMerge)
    {
    }

    /// In the store and the sync files.
    const char* name;
    /// In an export.
    const char* exportName;
    OnMerge onMerge;
};

// Each list calls `visit(field, &Record::member...)` for every field, the id first, with the member of each of the
// given record types.

struct HostFieldList {
    template <typename... Record>
    static void each(auto&& visit)
    {
        visit(RecordField("id"), &Record::id...);
        visit(RecordField("name"), &Record::name...);
        visit(RecordField("address"), &Record::address...);
        visit(RecordField("port"), &Record::port...);
        visit(RecordField("user"), &Record::user...);
        visit(RecordField("authMethodRaw", "authMethod"), &Record::authMethodRaw...);
        visit(RecordField("keyID", OnMerge::fillIfEmpty), &Record::keyID...);
        visit(RecordField("groupID", OnMerge::fillIfEmpty), &Record::groupID...);
        visit(RecordField("tagIDs", OnMerge::append), &Record::tagIDs...);
        visit(RecordField("colorHex", OnMerge::fillIfEmpty), &Record::colorHex...);
        visit(RecordField("tmuxModeRaw", "tmuxMode"), &Record::tmuxModeRaw...);
        visit(RecordField("startCommand", OnMerge::fillIfEmpty), &Record::startCommand...);
        visit(RecordField("legacyAlgorithms"), &Record::legacyAlgorithms...);
        visit(RecordField("detectedOSRaw", "detectedOS", OnMerge::fillIfEmpty), &Record::detectedOSRaw...);
        visit(RecordField("fontSize", OnMerge::fillIfEmpty), &Record::fontSize...);
        visit(RecordField("themeName", OnMerge::fillIfEmpty), &Record::themeName...);
        visit(RecordField("sortIndex"), &Record::sortIndex...);
        visit(RecordField("createdAt"), &Record::createdAt...);
        visit(RecordField("updatedAt"), &Record::updatedAt...);
        visit(RecordField("lastConnectedAt", OnMerge::later), &Record::lastConnectedAt...);
    }
};

struct GroupFieldList {
    template <typename... Record>
    static void each(auto&& visit)
    {
        visit(RecordField("id"), &Record::id...);
        visit(RecordField("name"), &Record::name...);
        visit(RecordField("defaultUser", OnMerge::fillIfEmpty), &Record::defaultUser...);
        visit(RecordField("keyID", OnMerge::fillIfEmpty), &Record::keyID...);
        visit(RecordField("tmuxDefault"), &Record::tmuxDefault...);
        visit(RecordField("sortIndex"), &Record::sortIndex...);
        visit(RecordField("createdAt"), &Record::createdAt...);
    }
};

struct TagFieldList {
    template <typename... Record>
    static void each(auto&& visit)
    {
        visit(RecordField("id"), &Record::id...);
        visit(RecordField("name"), &Record::name...);
    }
};

/// Without the private key, which only an export carries.
struct KeyFieldList {
    template <typename... Record>
    static void each(auto&& visit)
    {
        visit(RecordField("id"), &Record::id...);
        visit(RecordField("name", OnMerge::fillIfEmpty), &Record::name...);
        visit(RecordField("kindRaw", "kind"), &Record::kindRaw...);
        visit(RecordField("publicKeyOpenSSH", OnMerge::fillIfEmpty), &Record::publicKeyOpenSSH...);
        visit(RecordField("fingerprint"), &Record::fingerprint...);
        visit(RecordField("hasPassphrase"), &Record::hasPassphrase...);
        visit(RecordField("createdAt"), &Record::createdAt...);
    }
};

struct KnownHostFieldList {
    template <typename... Record>
    static void each(auto&& visit)
    {
        visit(RecordField("id"), &Record::id...);
        visit(RecordField("hostPattern"), &Record::hostPattern...);
        visit(RecordField("keyType"), &Record::keyType...);
        visit(RecordField("publicKey"), &Record::publicKey...);
        visit(RecordField("fingerprint"), &Record::fingerprint...);
        visit(RecordField("source", OnMerge::importWins), &Record::source...);
        visit(RecordField("addedAt"), &Record::addedAt...);
        visit(RecordField("deviceName"), &Record::deviceName...);
    }
};

/// Calls `visit(field, value)` for every field of the record.
template <typename List, typename Record>
void eachField(Record& record, auto&& visit)
{
    List::template each<std::remove_const_t<Record>>(
        [&](const RecordField& field, auto member) { visit(field, record.*member); });
}

/// Copies every field between records of two types that the list describes.
template <typename List, typename From, typename To>
void copyFields(const From& from, To& to)
{
    List::template each<From, To>(
        [&](const RecordField&, auto fromMember, auto toMember) { to.*toMember = from.*fromMember; });
}

} // namespace qm
