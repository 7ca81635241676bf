#pragma once

#include <QHash>
#include <QString>

// The grid components' own texts (captions of their menus, filter boxes, empty-grid notes) in the
// language of the translation file; a text missing here keeps its built-in wording.
class GridTexts
{
public:
    static GridTexts &active();

    QString text(const QString &key, const QString &builtIn) const { return m_texts.value(key, builtIn); }
    bool isEmpty() const { return m_texts.isEmpty(); }
    void setTexts(QHash<QString, QString> texts) { m_texts = std::move(texts); }

private:
    QHash<QString, QString> m_texts;
};

// Reads "traducaodevexpress.ini" in folder (the host executable's folder), when it exists, and
// makes its language 1 the active grid texts. True when texts were taken from the file.
//
// The file is UTF-8 text in INI form: one section per language, counted from 0 in file order; in
// a section each line KEY=TEXT gives the text for one key of the grid components. Blank lines
// and lines starting with ';' or '#' are skipped; spaces around keys and texts are dropped.
//
//   [Portuguese]
//   NoDataToDisplay=<Sem dados para exibir>
//   [Spanish]
//   NoDataToDisplay=<No hay datos para mostrar>
bool loadGridTranslation(const QString &folder);
