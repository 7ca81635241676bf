#include "FixedWidthSources.h"

#include "MessageService.h"

namespace importer {

void refuseStructure()
{
    MessageService::error(QStringLiteral("Estrutura do arquivo inválida!"));
}

} // namespace importer
