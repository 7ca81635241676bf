/*
 * Reads the translation file into one hash per bracketed section and makes the second section the
 * shared grid texts; if the file cannot be opened or has fewer than two sections, the active texts
 * stay as they were.
 */
#include "GridTexts.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTextStream>

namespace {

constexpr int selectedLanguage = 1;

QList<QHash<QString, QString>> readLanguageSections(QFile &file)
{
    QList<QHash<QString, QString>> sections;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // The name in brackets is not kept: only the position tells sections apart.
            sections.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines without a key or ahead of the first section are dropped. The first '=' splits, and
        // a repeated key keeps its last text.
        if (equals > 0 && !sections.isEmpty())
            sections.last().insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

} // namespace

GridTexts &GridTexts::active()
{
    static GridTexts texts;
    return texts;
}

bool loadGridTranslation(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("traducaodevexpress.ini")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QList<QHash<QString, QString>> sections = readLanguageSections(file);
    if (sections.size() <= selectedLanguage)
        return false;
    GridTexts::active().setTexts(sections.at(selectedLanguage));
    return true;
}
