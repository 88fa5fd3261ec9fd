#include "Quillmoor/sshimport/ImportDryRun.h"
#include "Quillmoor/store/AppStore.h"

int main()
{
    qm::AppStore::runSchemaModeIfRequested();
    qm::runImportDryRunIfRequested();
}
