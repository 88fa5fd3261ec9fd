#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <mutex>
#include <optional>
#include <variant>

namespace qm {

/// The user's settings as they are stored: no defaults, and an absent key is absent.
///
/// Any thread may read; only the main thread writes. Every change is on disk before it is signalled.
class Preferences : public QObject {
    Q_OBJECT

public:
    using Value = std::variant<bool, qint64, double, QString, QStringList>;

    /// The one in `preferences.json` of the standard folder.
    static Preferences& standard();

    /// What became of a file that was there but could not be read.
    struct Unreadable {
        QString reason;
        /// Where it lies now, beside its old name. Empty when it could not be moved: then it stays where it is, and
        /// nothing is written over it.
        QString setAsideAs;
    };

    /// A missing file holds no values. One that cannot be read is set aside, never overwritten, and holds none either.
    explicit Preferences(QString path);

    /// The path the values are kept in.
    const QString& path() const { return m_path; }

    /// Set when the file of this run could not be read.
    const std::optional<Unreadable>& unreadable() const { return m_unreadable; }

    /// After an unreadable file, these values hold in its place: a default that was switched off before must not
    /// turn on through the loss. They are stored where a fresh file may be written. Nothing happens otherwise.
    void holdWhileLost(const QMap<QString, Value>& values);

    /// A value as the file keeps it, and back; JSON of another shape is no value.
    static nlohmann::json toJson(const Value& value);
    static std::optional<Value> fromJson(const nlohmann::json& json);

    std::optional<Value> value(const QString& key) const;

    /// These three give nothing for a value of another type; number() also takes integers.
    std::optional<bool> flag(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<QString> text(const QString& key) const;

    /// Stores the value; nothing, or a number that is not finite, removes the key. When the file cannot be written the
    /// old value stays, writeFailed() is signalled and the result is false.
    bool set(const QString& key, std::optional<Value> value);
    bool remove(const QString& key) { return set(key, std::nullopt); }

signals:
    void changed(const QString& key);
    void writeFailed(const QString& key, const QString& reason);

private:
    const QString m_path;
    std::optional<Unreadable> m_unreadable;
    mutable std::mutex m_mutex;
    QMap<QString, Value> m_values;
};

} // namespace qm
