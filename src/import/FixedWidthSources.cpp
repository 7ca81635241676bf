/*
 * Words the refusals FixedWidthSource::readFile returns; problem is inserted as a complete
 * sentence with its own full stop.
 */
#include "FixedWidthSources.h"

namespace importer {

QString structureRefusal()
{
    return QStringLiteral("Estrutura do arquivo inválida!");
}

QString incompletenessRefusal(const QString &problem)
{
    return QStringLiteral("Arquivo Inválido! ") + problem + QStringLiteral(" Por favor, verifique!");
}

} // namespace importer
