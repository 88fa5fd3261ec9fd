#pragma once

#include <QByteArray>

#include <optional>

namespace qm::test {

/// Sets an environment variable for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedVariable() { m_previous ? qputenv(m_name, *m_previous) : qunsetenv(m_name); }
    Q_DISABLE_COPY_MOVE(ScopedVariable)

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

} // namespace qm::test
