/*
 * Looks for the schema switch on the command line and, if present, exits with the check's result.
 */
#include "Quillmoor/sync/SchemaMode.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/sync/SchemaCheck.h"

#include <cstdlib>

namespace qm {

void runSchemaModeIfRequested()
{
    const QStringList arguments = ThisRun::commandLine();
    const qsizetype position = arguments.indexOf(ThisRun::schemaSwitch);
    if (position < 0)
        return;
    // Empty when the switch comes last, which selects the default path below.
    const QString given = arguments.value(position + 1);
    const bool passed = runSchemaCheck(given.isEmpty() || given.startsWith('-') ? "/tmp/qm-schema.txt" : given);
    std::exit(passed ? EXIT_SUCCESS : EXIT_FAILURE);
}

} // namespace qm
