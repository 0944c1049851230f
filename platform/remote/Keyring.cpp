/*
 * Keeps secrets in the desktop's default collection through libsecret's blocking calls. Store,
 * Lookup and Remove first ask Available, whose answer comes from one run of Ask and then holds for
 * the life of the process. They find an item by the same three attributes, owner, name and kind,
 * under one schema, so an attribute renamed in one of them would hide what the others stored.
 * Errors are freed and reduced to false or nullopt.
 */
#include "platform/remote/Keyring.h"

#include <QByteArray>

#include <mutex>

// libsecret's headers use "signals" as a name, which Qt's keyword would replace.
#undef signals
#include <libsecret/secret.h>

namespace {

// The attribute list ends at the entry with a null name, and the object is static because callers
// get a bare pointer to it.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"org.quillon.Profile",
                                        SECRET_SCHEMA_NONE,
                                        {{"owner", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

bool Ask() {
    // No session bus, no service, no default collection, or a locked one: no keyring (unlocking would prompt).
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return false;
    }
    SecretCollection* c = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    // A failed lookup leaves c null and may set error; the null test below decides, so the error
    // is just freed.
    g_clear_error(&error);
    const bool ok = c && !secret_collection_get_locked(c);
    if (c) g_object_unref(c);
    g_object_unref(service);
    return ok;
}

}  // namespace

namespace Keyring {

bool Available() {
    static std::once_flag once;
    static bool available = false;
    std::call_once(once, [] { available = Ask(); });
    return available;
}

bool Store(const QString& Owner, const QString& Name, const QString& Kind, const QString& Label, const QString& Secret) {
    if (!Available()) return false;
    // The UTF-8 copies are named variables because the call takes raw pointers into them, which
    // must hold until it returns.
    const QByteArray o = Owner.toUtf8(), n = Name.toUtf8(), k = Kind.toUtf8(), l = Label.toUtf8(), s = Secret.toUtf8();
    GError* error = nullptr;
    const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, l.constData(), s.constData(), nullptr,
                                                   &error, "owner", o.constData(), "name", n.constData(), "kind", k.constData(),
                                                   nullptr);
    g_clear_error(&error);
    return ok;
}

std::optional<QString> Lookup(const QString& Owner, const QString& Name, const QString& Kind) {
    if (!Available()) return std::nullopt;
    const QByteArray o = Owner.toUtf8(), n = Name.toUtf8(), k = Kind.toUtf8();
    GError* error = nullptr;
    gchar* s = secret_password_lookup_sync(Schema(), nullptr, &error, "owner", o.constData(), "name", n.constData(), "kind",
                                           k.constData(), nullptr);
    // Without an error, null means that no item matches.
    if (error || !s) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // The text is copied before secret_password_free wipes and releases the buffer.
    const QString r = QString::fromUtf8(s);
    secret_password_free(s);
    return r;
}

bool Remove(const QString& Owner, const QString& Name, const QString& Kind) {
    if (!Available()) return false;
    const QByteArray o = Owner.toUtf8(), n = Name.toUtf8(), k = Kind.toUtf8();
    GError* error = nullptr;
    // The result is also false when the keyring answered but held no matching item.
    const gboolean ok = secret_password_clear_sync(Schema(), nullptr, &error, "owner", o.constData(), "name", n.constData(), "kind",
                                                   k.constData(), nullptr);
    g_clear_error(&error);
    return ok;
}

}  // namespace Keyring
