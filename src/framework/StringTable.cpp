/*
 * Finds a text by the number in its key and translates it on each call, so the shared tables need
 * no rebuilding when the language changes.
 */
#include "StringTable.h"

#include <QCoreApplication>

// Only the pointers are kept, so the context and the texts must outlive the table; string literals
// do.
StringTable::StringTable(const char *context, QList<const char *> texts) : m_context(context), m_texts(std::move(texts))
{
}

QString StringTable::text(const QString &key) const
{
    static const QString prefix = QStringLiteral("IDS_");
    if (!key.startsWith(prefix))
        return {};
    bool isNumber = false;
    const int index = key.mid(prefix.size()).toInt(&isNumber);
    // IDS_1 gives the second text; IDS_ or IDS_x has no number and gives an empty string.
    if (!isNumber || index < 0 || index >= m_texts.size())
        return {};
    return QCoreApplication::translate(m_context, m_texts.at(index));
}

const StringTable &StringTable::entryGrid5()
{
    static const StringTable table("siLang_F_EntryGrid5", {QT_TRANSLATE_NOOP("siLang_F_EntryGrid5", "Listagem ")});
    return table;
}

const StringTable &StringTable::detailGrid5()
{
    // The position is the key, so a text inserted in front would shift the ones callers already
    // use.
    static const StringTable table("siLang_F_DetailGrid5",
                                   {QT_TRANSLATE_NOOP("siLang_F_DetailGrid5", "Deseja excluir registro?"),
                                    QT_TRANSLATE_NOOP("siLang_F_DetailGrid5", "Dados alterados. Deseja gravar o registro?")});
    return table;
}
