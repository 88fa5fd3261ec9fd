#include "Quillmoor/selftest/CheckLog.h"

#include "QuillmoorPlatform/base/Files.h"

#include <QDir>

#include <cstdio>

namespace qm::selftest {

CheckLog::CheckLog(QString folder) : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
    QFile::remove(m_folder + "/report.txt");
}

void CheckLog::log(const QString& line)
{
    m_lines << line;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fputs(bytes, stdout);
    std::fflush(stdout);
    if (QFile progress(m_folder + "/progress.txt"); progress.open(QIODevice::Append))
        progress.write(bytes);
}

void CheckLog::check(const QString& name, bool ok, const QString& detail)
{
    ++(ok ? m_passed : m_failed);
    if (ok)
        log("OK     " + name);
    else
        log("FEHLER " + name + (detail.isEmpty() ? QString() : "  [" + detail + "]"));
}

bool CheckLog::conclude()
{
    log(QString("ERGEBNIS: %1 ok, %2 Fehler").arg(m_passed).arg(m_failed));
    try {
        writeAtomically(m_folder + "/report.txt", m_lines.join('\n').toUtf8(), 0644);
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
    return m_passed > 0 && m_failed == 0;
}

} // namespace qm::selftest
