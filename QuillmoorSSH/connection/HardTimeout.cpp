/*
 * Words the timeout error, with the limit cut to whole seconds: 2.9 reads as 2.
 */
#include "QuillmoorSSH/connection/HardTimeout.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

OperationTimeout::OperationTimeout(const QString& label, double seconds)
    : Error(Tr::tr("%1: keine Antwort nach %2 s").arg(label, QString::number(qint64(seconds))))
{
}

} // namespace qm
