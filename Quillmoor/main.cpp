#include "Quillmoor/store/AppStore.h"

int main()
{
    qm::AppStore::runSchemaModeIfRequested();
}
