/*
 * Gives SQLite a set of SQL functions written in C++, registered on one connection from a single
 * table of routines. Nearly all of them go through one wrapper, which turns the SQLite arguments
 * into QVariants, runs the body, and hands back its value or its failure; upper() alone has a
 * faster entry of its own. Bodies that need tables run nested statements on the connection that
 * called them, so they take part in its transaction. Session values live in one state object
 * shared by the functions of that connection, and setters called earlier decide what later calls
 * return.
 */
#include "SqliteRoutines.h"

#include "ErrorWording.h"
#include "DatabaseFailure.h"
#include "ModuleError.h"
#include "RolePassword.h"
#include "SchemaDefinition.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QVarLengthArray>
#include <cmath>
#include <sqlite3.h>

namespace erp {

namespace {

// One object per connection, reached through the user-data pointer of each registered routine. The
// QVariant fields start null, so their getters answer NULL until the matching setter has run.
struct SessionState
{
    // Stored in upper case; permissaoEmpresa compares it as it is with the usuario column.
    QString user;
    QVariant empresa;
    QVariant noInsert;
    QVariant noUpdate;
    QVariant noDelete;
    // Seconds added to the machine's clock by sysdate; negative values move it back.
    qint64 clockOffsetSeconds = 0;
    bool roleEnabled = false;
};

// Every routine is registered with the same pointer as user data, so a value set by one routine is
// seen by the next one on that connection.
SessionState &state(sqlite3_context *context)
{
    return *static_cast<SessionState *>(sqlite3_user_data(context));
}

// Text and blobs are copied, so the QVariant outlives the SQLite value, which is valid only during
// the call or until the statement's next step. NULL becomes an invalid QVariant, which the
// routines test with isNull().
QVariant toVariant(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return {};
    }
}

// A number as the routines hand it back: whole numbers as integers.
QVariant asNumber(const QVariant &value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that does not read as a number, the empty text included, is refused rather than taken
    // as zero.
    if (!ok)
        throw ModuleError(QStringLiteral("ORA-01722: número inválido: %1").arg(value.toString()));
    // Below 9e15 a double still holds every whole number exactly, and the cast to qint64 cannot
    // overflow. So "42" and 42.0 both come back as the integer 42, while 12.5 stays a double.
    if (std::floor(number) == number && std::fabs(number) < 9e15)
        return QVariant(qint64(number));
    return QVariant(number);
}

// Chooses the SQLite type from the type held by the QVariant. Whatever is neither null nor a
// number goes out as UTF-8 text.
void setResult(sqlite3_context *context, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        sqlite3_result_int64(context, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_result_double(context, value.toDouble());
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local buffer is gone when this
        // function returns.
        sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// One statement run from inside a routine, on the routine's own handle.
class NestedStatement
{
public:
    NestedStatement(sqlite3 *handle, const QString &sql) : m_handle(handle)
    {
        const QByteArray text = sql.toUtf8();
        // When preparing fails, SQLite leaves the statement pointer null. The constructor then
        // throws, the destructor does not run, and there is nothing to finalize.
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            fail();
    }
    // Finalizing also ends a SELECT left on its first row, as the routines that only ask whether a
    // row exists do.
    ~NestedStatement() { sqlite3_finalize(m_statement); }
    NestedStatement(const NestedStatement &) = delete;
    NestedStatement &operator=(const NestedStatement &) = delete;

    // Positions count from 1, like ?1 in the SQL. Returns the statement itself so that binds and
    // run() can be chained on a temporary.
    NestedStatement &bind(int position, const QVariant &value)
    {
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_statement, position);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            // Integers keep their type instead of travelling as text, so comparing them with a
            // column does not depend on a conversion.
            rc = sqlite3_bind_int64(m_statement, position, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(m_statement, position, value.toDouble());
        } else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail();
        return *this;
    }

    // Steps once; true while there is a row.
    bool step()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        // Anything but a row or a normal end, such as a busy database or a broken constraint,
        // throws with the connection's message.
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }

    // Runs to the end; the rows changed.
    int run()
    {
        while (step()) {
        }
        // Counts the rows changed directly by the INSERT, UPDATE or DELETE that has just finished;
        // rows touched by triggers or foreign key actions are not included.
        return sqlite3_changes(m_handle);
    }

    // Indexes count from 0, unlike bind positions. Call it only after step() has returned true and
    // before the next step.
    QVariant column(int index) const
    {
        return toVariant(sqlite3_column_value(m_statement, index));
    }

private:
    [[noreturn]] void fail() { throw ModuleError(QString::fromUtf8(sqlite3_errmsg(m_handle))); }

    sqlite3 *m_handle;
    sqlite3_stmt *m_statement = nullptr;
};

// Using the caller's own connection gives nested statements the same attached schemas and the
// caller's uncommitted changes.
sqlite3 *handleOf(sqlite3_context *context)
{
    return sqlite3_context_db_handle(context);
}

using Body = QVariant (*)(sqlite3_context *, const QList<QVariant> &);

// Runs a routine's body; a failure becomes the error of the SQL statement that called it.
template <Body body>
void callRoutine(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The body is a template argument, so each routine gets a plain function of the signature
    // SQLite expects. Exceptions have to stop here: the caller is C code, which they must not
    // unwind through.
    try {
        QList<QVariant> arguments;
        arguments.reserve(argc);
        for (int i = 0; i < argc; ++i)
            arguments << toVariant(argv[i]);
        setResult(context, body(context, arguments));
    } catch (const ModuleError &error) {
        const QByteArray text = error.message().toUtf8();
        sqlite3_result_error(context, text.constData(), int(text.size()));
        // a routine that found the database busy, read-only, full or damaged says so to its caller, as a
        // statement would
        const int code = sqlite3_extended_errcode(handleOf(context));
        // The code has to be set after the text, because sqlite3_result_error resets it to the
        // generic SQLITE_ERROR.
        if (db::sqliteFailureCause(code))
            sqlite3_result_error_code(context, code);
    } catch (const std::exception &error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// Local time as text to the second, in a layout whose alphabetical order is also its order in
// time. The clock is read at each call, so two calls in one statement can differ.
QVariant sysdate(sqlite3_context *context, const QList<QVariant> &)
{
    return QDateTime::currentDateTime()
        .addSecs(state(context).clockOffsetSeconds)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Rounds to whole seconds and returns the offset now in force: 90.6 gives 91, -3600 sets the clock
// one hour back, and NULL returns to the real time.
QVariant definirDeslocamentoRelogio(sqlite3_context *context, const QList<QVariant> &arguments)
{
    const QVariant seconds = asNumber(arguments.at(0));
    state(context).clockOffsetSeconds = seconds.isNull() ? 0 : qint64(std::llround(seconds.toDouble()));
    return QVariant(state(context).clockOffsetSeconds);
}

QVariant usuarioConectado(sqlite3_context *context, const QList<QVariant> &)
{
    return state(context).user;
}

// Takes "schema.sequence", adds one to the stored counter and returns the new value. The update
// belongs to the caller's transaction, so a rollback gives the number back.
QVariant nextval(sqlite3_context *context, const QList<QVariant> &arguments)
{
    // " Verta_Fis.seq_x " becomes schema "verta_fis" and sequence "SEQ_X". The second section
    // keeps all that follows the first dot, so "a.b.c" leaves "B.C", which the check on dots
    // refuses; a name without a dot leaves an empty sequence.
    const QString name = arguments.at(0).toString().trimmed();
    const QString schema = name.section(u'.', 0, 0).toLower();
    const QString sequence = name.section(u'.', 1).toUpper();
    // Built once because a bad name, an absent row and an absent table all end in this same error.
    const ModuleError missing(QStringLiteral("ORA-02289: a sequência %1 não existe").arg(name));
    // the schema becomes part of the statement, so only the stand-in's own are taken
    if (sequence.isEmpty() || sequence.contains(u'.') || !schemaNames().contains(schema))
        throw missing;
    try {
        NestedStatement update(handleOf(context),
                               QStringLiteral("UPDATE %1.sequencia SET ultimo_valor = ultimo_valor + 1 WHERE nome = ?1 "
                                              "RETURNING ultimo_valor")
                                   .arg(schema));
        update.bind(1, sequence);
        if (!update.step())
            throw missing;
        // The value is read before run(), since the row is no longer available after the next
        // step; run() then takes the UPDATE to its end.
        const QVariant value = update.column(0);
        update.run();
        return value;
    } catch (const ModuleError &error) {
        // a schema without sequences has no table of them
        if (error.message().contains(QLatin1String("no such table")))
            throw missing;
        throw;
    }
}

// Keeps the day of a date or timestamp: "2024-03-15 10:20:30" gives "2024-03-15". The text after
// the tenth character is not checked, but an impossible day such as "2024-02-30" is an error. NULL
// stays NULL.
QVariant truncData(sqlite3_context *, const QList<QVariant> &arguments)
{
    const QVariant value = arguments.at(0);
    if (value.isNull())
        return {};
    const QString text = value.toString().trimmed();
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        throw ModuleError(QStringLiteral("ORA-01841: data inválida: %1").arg(text));
    return date.toString(Qt::ISODate);
}

QVariant getEmpresa(sqlite3_context *context, const QList<QVariant> &)
{
    return state(context).empresa;
}

// The conversion comes before the assignment, so an argument that is not a number raises an error
// and leaves the former company in place. NULL clears it.
QVariant setEmpresa(sqlite3_context *context, const QList<QVariant> &arguments)
{
    state(context).empresa = asNumber(arguments.at(0));
    return state(context).empresa;
}

QVariant getNoInsert(sqlite3_context *context, const QList<QVariant> &)
{
    return state(context).noInsert;
}

QVariant getNoUpdate(sqlite3_context *context, const QList<QVariant> &)
{
    return state(context).noUpdate;
}

QVariant getNoDelete(sqlite3_context *context, const QList<QVariant> &)
{
    return state(context).noDelete;
}

// Only stores the three values for the getters; nothing in these routines enforces them. The
// constant 1 gives the calling SELECT something to return.
QVariant setPermissoes(sqlite3_context *context, const QList<QVariant> &arguments)
{
    SessionState &session = state(context);
    session.noInsert = asNumber(arguments.at(0));
    session.noUpdate = asNumber(arguments.at(1));
    session.noDelete = asNumber(arguments.at(2));
    return QVariant(qint64(1));
}

// Accepted so that callers can issue it, but it changes nothing: dates are always written in the
// fixed layouts used here.
QVariant setNlsParameters(sqlite3_context *, const QList<QVariant> &)
{
    return QVariant(qint64(1));
}

// Compares the password with the salt and hash stored for the role. A failed attempt leaves the
// flag as it was, and no routine here switches it off again, so an enabled role lasts as long as
// the connection.
QVariant habilitaPapelVertaUser(sqlite3_context *context, const QList<QVariant> &arguments)
{
    NestedStatement role(handleOf(context), QStringLiteral("SELECT sal, hash_senha FROM verta.papel WHERE nome = 'VERTA_USER'"));
    const bool known = role.step();
    const RolePasswordHash stored{known ? role.column(0).toString() : QString(), known ? role.column(1).toString() : QString()};
    // An unknown role, a NULL password and a wrong one give the same error. The order matters:
    // matches() is reached only when a stored hash was found.
    if (!known || arguments.at(0).isNull() || !stored.matches(arguments.at(0).toString()))
        throw ModuleError(QStringLiteral("ORA-01979: senha inválida para o papel"));
    state(context).roleEnabled = true;
    return QVariant(qint64(1));
}

QVariant papelVertaUserHabilitado(sqlite3_context *context, const QList<QVariant> &)
{
    return QVariant(qint64(state(context).roleEnabled ? 1 : 0));
}

// Text that wordError has no wording for comes back unchanged, so the caller does not lose the
// original message.
QVariant mensagemErro(sqlite3_context *, const QList<QVariant> &arguments)
{
    if (arguments.at(0).isNull())
        return {};
    const QString text = arguments.at(0).toString();
    return wordError(text).value_or(text);
}

// A row for the connected user or for '*', which stands for all users, grants the company. A NULL
// company equals no row and gives 0.
QVariant permissaoEmpresa(sqlite3_context *context, const QList<QVariant> &arguments)
{
    NestedStatement permission(handleOf(context),
                               QStringLiteral("SELECT 1 FROM verta.permissao_empresa WHERE codigo_empresa = ?1 "
                                              "AND usuario IN (?2, '*')"));
    permission.bind(1, asNumber(arguments.at(0))).bind(2, state(context).user);
    return QVariant(qint64(permission.step() ? 1 : 0));
}

// SQLite's own upper() and lower() change only ASCII letters; descriptions carry accents ("ção" must
// meet "ÇÃO").
QVariant upper(sqlite3_context *, const QList<QVariant> &arguments)
{
    const QVariant &value = arguments.at(0);
    return value.isNull() ? QVariant() : QVariant(value.toString().toUpper());
}

QVariant lower(sqlite3_context *, const QList<QVariant> &arguments)
{
    const QVariant &value = arguments.at(0);
    return value.isNull() ? QVariant() : QVariant(value.toString().toLower());
}

// The staging query upper-cases every description of an import several times: plain ASCII is done
// byte by byte here, everything else goes through QString.
void upperOfText(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // This function is registered without callRoutine, so it has to deal with NULL itself.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its length: fetching may convert a number to text, and the length
    // must be that of the converted form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    // Up to 256 bytes stay on the stack; longer texts take a heap block.
    QVarLengthArray<char, 256> upperCased(size);
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        // In UTF-8 every byte of a character outside ASCII has its high bit set. "ção" passes the
        // 'c', stops at the next byte and is done again from the start by upper(), which discards
        // the partial buffer.
        if (c & 0x80) {
            callRoutine<upper>(context, argc, argv);
            return;
        }
        upperCased[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    sqlite3_result_text(context, upperCased.constData(), size, SQLITE_TRANSIENT);
}

// Keeps the digits 0 to 9 in their order: "12.345/0001-9" gives "1234500019". The result is text,
// so leading zeros survive.
QVariant soNumero(sqlite3_context *, const QList<QVariant> &arguments)
{
    if (arguments.at(0).isNull())
        return {};
    QString digits;
    for (const QChar c : arguments.at(0).toString())
        if (c >= u'0' && c <= u'9')
            digits += c;
    // like Oracle, an empty text is null
    return digits.isEmpty() ? QVariant() : QVariant(digits);
}

// Answers 1 as soon as one account names this one as its parent. NULL matches no parent and gives
// 0, so it does not find the top-level accounts.
QVariant possuiFilhos(sqlite3_context *context, const QList<QVariant> &arguments)
{
    NestedStatement children(handleOf(context),
                             QStringLiteral("SELECT 1 FROM verta_fis.conta_contabil WHERE codigo_conta_contabil_pai = ?1 LIMIT 1"));
    children.bind(1, asNumber(arguments.at(0)));
    return QVariant(qint64(children.step() ? 1 : 0));
}

// Removes the items before the statement they belong to, so no item is left pointing at a deleted
// one. The result counts the statements removed, not the items; an unknown or NULL id gives 0.
QVariant excluiExtratoBancario(sqlite3_context *context, const QList<QVariant> &arguments)
{
    const QVariant id = asNumber(arguments.at(0));
    NestedStatement(handleOf(context), QStringLiteral("DELETE FROM verta_fin.extrato_bancario_item WHERE id_extrato_bancario = ?1"))
        .bind(1, id)
        .run();
    const int removed = NestedStatement(handleOf(context),
                                        QStringLiteral("DELETE FROM verta_fin.extrato_bancario WHERE id_extrato_bancario = ?1"))
                            .bind(1, id)
                            .run();
    return QVariant(qint64(removed));
}

// Puts the statement back to 'A', clears who reconciled it and when, then unlinks its items from
// the movements they generated. The movements themselves are not touched here. Returns the number
// of statements changed, 0 for an unknown id.
QVariant desfazerConciliacao(sqlite3_context *context, const QList<QVariant> &arguments)
{
    const QVariant id = asNumber(arguments.at(0));
    const int reopened = NestedStatement(handleOf(context),
                                         QStringLiteral("UPDATE verta_fin.extrato_bancario SET situacao = 'A', "
                                                        "data_conciliacao = NULL, usuario_conciliacao = NULL "
                                                        "WHERE id_extrato_bancario = ?1"))
                             .bind(1, id)
                             .run();
    NestedStatement(handleOf(context), QStringLiteral("UPDATE verta_fin.extrato_bancario_item SET id_movimento_gerado = NULL "
                                                      "WHERE id_extrato_bancario = ?1"))
        .bind(1, id)
        .run();
    return QVariant(qint64(reopened));
}

// Copies the pending rows to the permanent table and returns how many. They stay pending until
// zeraInconsistencia is called, so a second call before that would copy them again.
QVariant gravaInconsistencia(sqlite3_context *context, const QList<QVariant> &)
{
    const int recorded = NestedStatement(handleOf(context),
                                         QStringLiteral("INSERT INTO verta_fis.inconsistencia_contabilizacao "
                                                        "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                                                        "SELECT codigo_empresa, data, chave, especie, documento, descricao_erro "
                                                        "FROM verta_fis.inconsistencia_contabil_pendente"))
                             .run();
    return QVariant(qint64(recorded));
}

// Returns 1 whether or not there was anything to delete, unlike the routines that return a row
// count.
QVariant zeraInconsistencia(sqlite3_context *context, const QList<QVariant> &)
{
    NestedStatement(handleOf(context), QStringLiteral("DELETE FROM verta_fis.inconsistencia_contabil_pendente")).run();
    return QVariant(qint64(1));
}

// What sqlite3_create_function_v2 needs to know of a routine.
struct Routine
{
    const char *name;
    // The exact number of arguments; SQLite rejects a call with another number, so bodies can use
    // arguments.at() without checking the size.
    int arguments;
    // Lets SQLite reuse a result for equal arguments. It must stay false for a routine that reads
    // the clock, the session state or a table, or that changes something.
    bool deterministic;
    void (*function)(sqlite3_context *, int, sqlite3_value **);
};

// Name and argument count together must be unique: registering a pair again replaces the earlier
// function. That is how upper and lower take the place of SQLite's own, and why the first entry
// must not be repeated, as replacing it would free the state the others still use.
const Routine routines[] = {
    {"sysdate", 0, false, callRoutine<sysdate>},
    {"definir_deslocamento_relogio", 1, false, callRoutine<definirDeslocamentoRelogio>},
    {"usuario_conectado", 0, false, callRoutine<usuarioConectado>},
    {"nextval", 1, false, callRoutine<nextval>},
    {"trunc_data", 1, true, callRoutine<truncData>},
    {"pkg_verta_get_empresa", 0, false, callRoutine<getEmpresa>},
    {"pkg_verta_set_empresa", 1, false, callRoutine<setEmpresa>},
    {"pkg_verta_get_no_insert", 0, false, callRoutine<getNoInsert>},
    {"pkg_verta_get_no_update", 0, false, callRoutine<getNoUpdate>},
    {"pkg_verta_get_no_delete", 0, false, callRoutine<getNoDelete>},
    {"pkg_verta_set_permissoes", 3, false, callRoutine<setPermissoes>},
    {"set_nls_parameters", 0, false, callRoutine<setNlsParameters>},
    {"habilita_papel_verta_user", 1, false, callRoutine<habilitaPapelVertaUser>},
    {"papel_verta_user_habilitado", 0, false, callRoutine<papelVertaUserHabilitado>},
    {"pkg_erro_mensagem_erro", 1, true, callRoutine<mensagemErro>},
    {"permissao_empresa", 1, false, callRoutine<permissaoEmpresa>},
    {"so_numero", 1, true, callRoutine<soNumero>},
    {"upper", 1, true, upperOfText},
    {"lower", 1, true, callRoutine<lower>},
    {"pkg_conta_contabil_possui_filhos", 1, false, callRoutine<possuiFilhos>},
    {"pkg_extrato_bancario_exclui_extrato_bancario", 1, false, callRoutine<excluiExtratoBancario>},
    {"pkg_extrato_bancario_item_desfazer_conciliacao", 1, false, callRoutine<desfazerConciliacao>},
    {"pkg_inconsistencia_contabil_grava_inconsistencia", 0, false, callRoutine<gravaInconsistencia>},
    {"pkg_inconsistencia_contabil_zera_inconsistencia", 0, false, callRoutine<zeraInconsistencia>},
};

// Has the signature SQLite asks for in a destructor, which receives the user-data pointer untyped.
void destroyState(void *state)
{
    delete static_cast<SessionState *>(state);
}

} // namespace

// Call it once the connection is open and before any statement that uses these routines. A failure
// part-way throws and leaves the routines already registered in place; the state then still
// belongs to the first of them.
void registerSqliteRoutines(sqlite3 *handle, const QString &connectedUser)
{
    auto *session = new SessionState;
    session->user = connectedUser.toUpper();
    bool first = true;
    for (const Routine &routine : routines) {
        const int flags = SQLITE_UTF8 | (routine.deterministic ? SQLITE_DETERMINISTIC : 0);
        // the first registration owns the state: SQLite frees it when the handle closes
        const int rc = sqlite3_create_function_v2(handle, routine.name, routine.arguments, flags, session, routine.function,
                                                  nullptr, nullptr, first ? destroyState : nullptr);
        // (when the first one fails, SQLite frees the state itself)
        if (rc != SQLITE_OK)
            throw ModuleError(QStringLiteral("Não foi possível registrar a rotina %1: %2")
                                  .arg(QString::fromLatin1(routine.name), QString::fromUtf8(sqlite3_errmsg(handle))));
        // Later registrations pass no destructor, so the shared state is freed exactly once.
        first = false;
    }
}

} // namespace erp
