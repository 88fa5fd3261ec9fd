#pragma once

#include <QString>

#include <exception>

namespace qm {

/// The base of every error of the application. The type says what happened; the description is the German text for
/// the user and nothing to decide by.
class Error : public std::exception {
public:
    explicit Error(QString description);

    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

/// The text to show for any exception.
QString describe(const std::exception& error);

/// The German text for an errno value, whatever the process's locale.
QString systemErrorText(int code);

} // namespace qm
