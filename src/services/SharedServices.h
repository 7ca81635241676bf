#pragma once

#include "Key.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class DataSet;
}

// The services every screen shares instead of one-off queries. Each runs its own temporary query
// on the connection db::DataBaseName and frees it before returning, also when it fails.

// The server's current date and time ("SELECT SYSDATE").
QDateTime DataHoraServidor();
// The database user of the session.
QString UsuarioConectado();
// The company the session works in (null gives 0).
int EmpresaCorrente();
// SELECT column FROM table WHERE keyColumn = :1 [AND (condition)]: the first row's first column, or null.
// Table, column, key column and condition come from the calling code, never from user input; the key
// value is always bound.
QVariant ValorCampo(const QString &table, const QString &column, const QString &keyColumn, const QString &condition,
                    const QVariant &keyValue);
// A column of the one-row configuration table, or null when the table is empty.
QVariant ValorConfiguracao(const QString &column);
// Next value of a schema-qualified sequence. A failure of the database itself (busy, lost, read-only, full...)
// is thrown as it is; any other failure means the sequence is missing: "Sequence <name> não existe!".
db::Key ProximoValorSequencia(const QString &sequenceName);
// The next count values of the sequence in one statement, in the order the sequence gives them; fails as
// ProximoValorSequencia does.
QList<db::Key> ProximosValoresSequencia(const QString &sequenceName, int count);
// The current company's logo, or a null image (silently) when there is none or it cannot be read.
QImage LogotipoEmpresa();
// Whether the data set's current record shows a change (see the implementation for the rule).
bool RegistroModificado(const db::DataSet *dataSet);
// One value into the value-list table under the key; the column is chosen by the value's type.
void InsereClausulaIn(int key, const QVariant &value);
void ExcluiClausulaIn(int key);
QVariant IIf(const QVariant &condition, const QVariant &whenTrue, const QVariant &whenFalse);
// Reads and consumes the host's hand-over rows ("*BDE*..."): one "key=value" line per row.
QStringList LeParametrosSessao();
void SetEmpresa(db::Key codigoEmpresa);

// The user's rights on the screen being opened, read afresh each time (true = forbidden).
struct Permissoes
{
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
Permissoes LePermissoes();

// String helpers: they work on the space character only.
QString TiraEspacosDireita(const QString &text);
QString TiraEspacosEsquerda(const QString &text);
QString TiraEspacos(const QString &text);
QString RepeteCaractere(QChar character, int count);
QString ZerosEsquerda(const QString &text, int width);
QString TrocaCaractere(const QString &text, QChar from, QChar to);
