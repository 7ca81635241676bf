#include "FixedWidthSources.h"

#include "MessageService.h"

namespace importer {

void refuseStructure()
{
    MessageService::error(QStringLiteral("Estrutura do arquivo inválida!"));
}

void refuseIncomplete(const QString &problem)
{
    MessageService::error(QStringLiteral("Arquivo Inválido! ") + problem + QStringLiteral(" Por favor, verifique!"));
}

} // namespace importer
