#pragma once

#include <QList>
#include <QString>

// The translated strings of one screen, keyed "IDS_0", "IDS_1" ... in the order given. Texts are
// written in Portuguese and come back in the active language.
class StringTable
{
public:
    StringTable(const char *context, QList<const char *> texts);

    // Empty for a key the table does not hold.
    QString text(const QString &key) const;

    static const StringTable &entryGrid5();  // the browse screens' table
    static const StringTable &detailGrid5(); // the edit screens' table

private:
    const char *m_context;
    QList<const char *> m_texts;
};
