/*
 * Works out how far a transfer has come, 5 of 20 bytes giving 0.25, and turns a stop request into
 * an exception that unwinds the work.
 */
#include "QuillmoorSSH/files/TransferRecords.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

double TransferProgress::fraction() const
{
    if (totalBytes != 0)
        return double(doneBytes) / double(totalBytes);
    return totalFiles != 0 ? double(doneFiles) / double(totalFiles) : 0;
}

TransferCancelled::TransferCancelled() : Error(Tr::tr("Abgebrochen")) {}

void TransferCancelled::throwIfRequested(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw TransferCancelled();
}

} // namespace qm
