/*
 * Takes bytes off the front of a view, checking the count first, so that a failed read consumes
 * nothing.
 */
#include "QuillmoorSSH/openssh/WireReader.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

WireError::WireError() : Error(Tr::tr("Daten unvollständig")) {}

QByteArrayView WireReader::bytes(qsizetype count)
{
    if (count < 0 || count > m_rest.size())
        throw WireError();
    const QByteArrayView front = m_rest.first(count);
    m_rest = m_rest.sliced(count);
    return front;
}

} // namespace qm
