/*
 * Pairs an error's text with the store file it concerns; an empty path means no file, and the flag
 * picks which of two sentences aboutFile() gives.
 */
#include "Quillmoor/store/StoreError.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

StoreError::StoreError(QString description, QString file, bool isFileUnchanged)
    : Error(std::move(description)),
      m_file(std::move(file)),
      m_isFileUnchanged(isFileUnchanged)
{
}

QString StoreError::aboutFile() const
{
    if (m_file.isEmpty())
        return {};
    return m_isFileUnchanged ? Tr::tr("Die Datei „%1“ bleibt unverändert.").arg(m_file)
                             : Tr::tr("Die Datei „%1“ ließ sich nicht anlegen.").arg(m_file);
}

} // namespace qm
