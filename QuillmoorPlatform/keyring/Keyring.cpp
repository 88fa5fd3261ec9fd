/*
 * Stores, finds, changes and deletes secrets in the desktop's keyring through libsecret. Each
 * public operation builds an Access, which connects, unlocks the default collection and holds a
 * private GLib context until the operation ends. Searches go through Access::find(), which returns
 * only unlocked items or throws. Most libsecret calls run through call(), which turns a GError
 * into a KeyringError; glib objects are held by Owned pointers that release them on every path.
 */
#include "QuillmoorPlatform/keyring/Keyring.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/keyring/SecretLibrary.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qm {
namespace {

// Lets unique_ptr release an object with a C function. It is not called for null, so the function
// need not accept null.
template <auto release>
struct Releaser {
    template <typename T>
    void operator()(T* object) const
    {
        release(object);
    }
};

const SecretLibrary& library()
{
    return SecretLibrary::get();
}

// A function reached through library() is no compile-time constant, so it needs a wrapper like
// this to be a template argument of Owned.
void unrefObject(gpointer object)
{
    library().g_object_unref(object);
}

void unrefValue(SecretValue* value)
{
    library().secret_value_unref(value);
}

template <typename T, auto release = unrefObject>
using Owned = std::unique_ptr<T, Releaser<release>>;

using Table = Owned<GHashTable, g_hash_table_unref>;
using Value = Owned<SecretValue, unrefValue>;
using Matches = std::vector<Owned<SecretItem>>;

KeyringError unreachable()
{
    return KeyringError(Tr::tr("Kein Schlüsselbund erreichbar. Läuft ein Secret-Service-Dienst, z. B. GNOME Keyring?"));
}

KeyringError locked()
{
    return KeyringError(Tr::tr("Der Schlüsselbund ist gesperrt."));
}

/// Calls a libsecret function with its two last arguments, the cancellable and the error, and throws that error.
template <typename Function, typename... Arguments>
auto call(Function function, Arguments... arguments)
{
    GError* reported = nullptr;
    auto result = function(arguments..., nullptr, &reported);
    if (!reported)
        return result;

    // Owns the error from here on, so it is freed whichever exception leaves the function.
    const Owned<GError, g_error_free> error(reported);
    // The service may have been restarted, which ends the session that libsecret keeps.
    library().secret_service_disconnect();
    if (g_error_matches(reported, library().secret_error_get_quark(), SECRET_ERROR_IS_LOCKED))
        throw locked();
    // Removes the D-Bus error name in front of the message, which is shown to the user. It changes
    // the message in place, so it must come before the text is read.
    library().g_dbus_error_strip_remote_error(reported);
    throw KeyringError(QString::fromUtf8(reported->message));
}

Table toTable(const Keyring::Attributes& attributes)
{
    // The table frees its keys and values with g_free, which is why both are inserted as g_strdup
    // copies.
    Table table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    for (const auto& [name, value] : attributes.asKeyValueRange())
        g_hash_table_insert(table.get(), g_strdup(qUtf8Printable(name)), g_strdup(qUtf8Printable(value)));
    return table;
}

Value toValue(const Secret& secret)
{
    // Only valid UTF-8 without a NUL byte is labelled as text; other content, such as a binary
    // key, is stored as raw bytes.
    const bool isText = secret.view().isValidUtf8() && std::ranges::count(secret.view(), '\0') == 0;
    // The length leaves out the NUL that terminated() appends, so it does not become part of the
    // stored secret.
    return Value(library().secret_value_new(secret.terminated().data(), secret.size(),
                                            isText ? "text/plain" : "application/octet-stream"));
}

Keyring::Item toItem(SecretItem* match)
{
    const Owned<gchar, g_free> label(library().secret_item_get_label(match));
    Keyring::Item item{{}, QString::fromUtf8(label.get())};
    const Table attributes(library().secret_item_get_attributes(match));
    // Captures nothing, so that it converts to the C callback type; the map to fill arrives as the
    // last argument.
    const auto insert = [](gpointer name, gpointer value, gpointer target) {
        static_cast<Keyring::Attributes*>(target)->insert(static_cast<char*>(name), static_cast<char*>(value));
    };
    g_hash_table_foreach(attributes.get(), insert, &item.attributes);
    return item;
}

/// Keeps the signals of the proxies that one operation makes away from the main thread's event loop.
class PrivateContext {
public:
    // The thread default is a stack per thread, so the object must end on the thread that made it,
    // in reverse order of creation.
    PrivateContext() { g_main_context_push_thread_default(m_context.get()); }
    ~PrivateContext()
    {
        // Handles what is already queued, without blocking, before the context is given up.
        while (g_main_context_iteration(m_context.get(), false)) {
        }
        g_main_context_pop_thread_default(m_context.get());
    }
    Q_DISABLE_COPY_MOVE(PrivateContext)

private:
    Owned<GMainContext, g_main_context_unref> m_context{g_main_context_new()};
};

/// The service for the length of one operation, with its default collection unlocked.
class Access {
public:
    Access()
    {
        // Some services hide the items of a locked collection from a search.
        const Owned<SecretCollection> collection(call(library().secret_collection_for_alias_sync, service(),
                                                      SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE));
        // Without a default collection there is nothing to unlock, and the operation goes on: a
        // search may find nothing, and add() has the collection created.
        if (collection && library().secret_collection_get_locked(collection.get()))
            unlock(collection.get());
    }

    SecretService* service() const { return m_service.get(); }

    // Matches may lie in collections other than the default one, which the constructor does not
    // unlock. A single match that stays locked fails the whole search, even when others are
    // readable.
    Matches find(const Keyring::Attributes& query) const
    {
        const auto isLocked = [](const auto& match) { return library().secret_item_get_locked(match.get()); };
        Matches matches = search(query, SECRET_SEARCH_ALL);
        if (std::ranges::none_of(matches, isLocked))
            return matches;

        // These proxies do not learn that their items were unlocked, so the result comes from one more search.
        search(query, SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK));
        matches = search(query, SECRET_SEARCH_ALL);
        if (std::ranges::any_of(matches, isLocked))
            throw locked();
        return matches;
    }

private:
    static Owned<SecretService> connect()
    {
        // No error is asked for: whatever the cause, a null service is reported as unreachable.
        Owned<SecretService> service(library().secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr));
        if (!service)
            throw unreachable();
        return service;
    }

    void unlock(SecretCollection* collection) const
    {
        // A one-element list on the stack, which borrows the collection and needs no freeing.
        GList objects{collection, nullptr, nullptr};
        // The result is the number of objects unlocked, or -1 on an error, so a dismissed prompt
        // and a failure both count as locked.
        if (library().secret_service_unlock_sync(service(), &objects, nullptr, nullptr, nullptr) < 1)
            throw locked();
    }

    Matches search(const Keyring::Attributes& query, SecretSearchFlags flags) const
    {
        // Frees only the links of the list; the reference to each item passes to the matches
        // below. The temporary attribute table lives until the call has returned.
        const Owned<GList, g_list_free> found(
            call(library().secret_service_search_sync, service(), nullptr, toTable(query).get(), flags));
        Matches matches;
        for (const GList* link = found.get(); link; link = link->next)
            matches.emplace_back(static_cast<SecretItem*>(link->data));
        return matches;
    }

    // Connected first: the service outlives the operation, and so its private context.
    Owned<SecretService> m_service = connect();
    // Members end in reverse order, so the context is drained and popped before the service is
    // released.
    PrivateContext m_context;
};

} // namespace

void Keyring::unlock()
{
    // The constructor does all the work, and throws if the collection stays locked.
    const Access access;
}

QList<Keyring::Item> Keyring::items(const Attributes& query)
{
    const Access access;
    QList<Item> items;
    for (const auto& match : access.find(query))
        items.append(toItem(match.get()));
    return items;
}

std::optional<Secret> Keyring::read(const Attributes& query)
{
    // Declared before the matches, so that their proxies are released while the private context is
    // still in place.
    const Access access;
    const Matches matches = access.find(query);
    if (matches.empty())
        return std::nullopt;

    // The search does not load secrets, so this must come before the value is fetched. Of several
    // matches, the first one counts.
    call(library().secret_item_load_secret_sync, matches.front().get());
    const Value value(library().secret_item_get_secret(matches.front().get()));
    if (!value)
        throw locked();
    gsize size = 0;
    const gchar* bytes = library().secret_value_get(value.get(), &size);
    // Copies the bytes into a wiping buffer before the value that owns them is released.
    return Secret(QByteArrayView(bytes, qsizetype(size)));
}

void Keyring::add(const Item& item, const Secret& secret)
{
    const Access access;
    // A dismissed prompt to create the first collection fails without an error.
    if (!call(library().secret_service_store_sync, access.service(), nullptr, toTable(item.attributes).get(),
              SECRET_COLLECTION_DEFAULT, qUtf8Printable(item.label), toValue(secret).get()))
        throw locked();
}

// Changes every match but leaves its attributes alone. False means that nothing matched and
// nothing was stored. An error ends the loop, with earlier matches already changed.
bool Keyring::update(const Attributes& query, const QString& label, const Secret& secret)
{
    const Access access;
    const Matches matches = access.find(query);
    for (const auto& match : matches) {
        call(library().secret_item_set_secret_sync, match.get(), toValue(secret).get());
        call(library().secret_item_set_label_sync, match.get(), qUtf8Printable(label));
    }
    return !matches.empty();
}

void Keyring::remove(const Attributes& query)
{
    const Access access;
    // No match is no error. A refusal stops the loop, and items deleted before it stay deleted.
    for (const auto& match : access.find(query)) {
        if (!call(library().secret_item_delete_sync, match.get()))
            throw KeyringError(Tr::tr("Der Schlüsselbund hat das Löschen abgelehnt."));
    }
}

} // namespace qm
