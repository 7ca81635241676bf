/*
 * Builds the CREATE FUNCTION statements that give PostgreSQL the ERP's stored routines. Small
 * helpers wrap a body in its SQL or PL/pgSQL frame, and the list at the end supplies names, types
 * and bodies. Setters and getters share state through session settings whose names must match on
 * both sides. The wording routine is generated from errorWordings, so its text is fixed when the
 * function is created. Some bodies name tables of the schema, so createSchema turns off body
 * checking before it runs these statements ahead of the tables.
 */
#include "PostgresRoutines.h"

#include "ErrorWording.h"

namespace erp {

namespace {

// Quotes a text as an SQL string by doubling each single quote: d'água becomes 'd''água'. The
// marks and messages need this because they are written into the function's body, where no values
// can be bound.
QString literal(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A setting of the session read as a number; null when it was never set or was cleared.
QString numericSetting(const char *name)
{
    // The true makes current_setting give null for a setting that does not exist, where it would
    // otherwise fail. The setters store null as an empty text, since a setting holds only text,
    // and NULLIF turns that back into null before the cast, which would reject ''. So '7' reads as
    // 7 and '' as null.
    return QStringLiteral("NULLIF(current_setting('verta.%1', true), '')::numeric").arg(QString::fromLatin1(name));
}

// Frames a body that is a single SELECT, whose value is the result. The volatility is a promise to
// the planner: IMMUTABLE is for results that depend on the arguments alone, STABLE for those that
// hold within one statement. The default, VOLATILE, suits functions that read the clock or change
// settings; a wrong promise could let PostgreSQL reuse an outdated result.
QString sqlFunction(const QString &signature, const QString &returns, const QString &body, const char *volatility = "VOLATILE")
{
    // Dollar quoting lets a body hold single quotes as they are, but it must not contain $body$
    // itself. All values go in with one arg call, so a percent sign and digit inside a body is not
    // taken for a placeholder.
    return QStringLiteral("CREATE FUNCTION public.%1 RETURNS %2 LANGUAGE sql %3 AS $body$\n%4\n$body$")
        .arg(signature, returns, QString::fromLatin1(volatility), body);
}

// Frames a routine that needs several statements, variables or an exception. It is VOLATILE
// throughout, as PostgreSQL lets only volatile functions change data.
QString plpgsqlFunction(const QString &signature, const QString &returns, const QString &body)
{
    return QStringLiteral("CREATE FUNCTION public.%1 RETURNS %2 LANGUAGE plpgsql VOLATILE AS $body$\n%3\n$body$")
        .arg(signature, returns, body);
}

// Builds a function without arguments that reads one setting: pkg_verta_get_empresa returns what
// pkg_verta_set_empresa stored in verta.empresa, or null before the first call.
QString getter(const char *function, const char *setting)
{
    return sqlFunction(QStringLiteral("%1()").arg(QString::fromLatin1(function)), QStringLiteral("numeric"),
                       QStringLiteral("SELECT %1").arg(numericSetting(setting)));
}

// The same wording rules the SQLite routine applies, written as one CASE.
QString mensagemErroBody()
{
    QStringList branches;
    for (const ErrorWording &wording : errorWordings()) {
        QStringList tests;
        // strpos looks for the mark literally; with LIKE, the underscore in "tamanho_maximo" would
        // match any character. Lowering both sides gives the comparison without regard to case
        // that wordError makes.
        for (const QString &mark : wording.marks)
            tests << QStringLiteral("strpos(lower(texto), lower(%1)) > 0").arg(literal(mark));
        // One branch per rule, its marks joined by OR. CASE stops at the first true branch, so the
        // table's order decides here just as it does in wordError.
        branches << QStringLiteral("  WHEN %1 THEN %2").arg(tests.join(QStringLiteral(" OR ")), literal(wording.message));
    }
    // A text that matches no rule comes back unchanged, whereas wordError returns nothing for it.
    return QStringLiteral("SELECT CASE WHEN texto IS NULL THEN NULL\n%1\n  ELSE texto END").arg(branches.join(u'\n'));
}

} // namespace

// Settings are written with set_config's last argument false, so they outlast the transaction and
// stay for the session. sysdate uses clock_timestamp, which moves on during a transaction, adds
// the stored offset in seconds (3600 puts it an hour ahead) and drops fractions of a second. A
// missing role, a null password and a wrong one all raise the same ORA-01979 text, which
// errorWordings recognises.
QStringList postgresRoutineStatements()
{
    // GET DIAGNOSTICS counts the rows of the statement just before it, so its place matters:
    // deleting a statement removes the items first and returns the number of statements removed,
    // and undoing a reconciliation takes its count before the items are updated. so_numero keeps
    // digits only: '12.345-6' gives '123456' and 'abc' gives null. Recording inconsistencies
    // copies the pending rows but leaves them there; only the zera routine empties that table, so
    // it must run after the copy.
    return {
        sqlFunction(QStringLiteral("sysdate()"), QStringLiteral("timestamp"),
                    QStringLiteral("SELECT date_trunc('second', clock_timestamp()::timestamp\n"
                                   "  + COALESCE(%1, 0) * interval '1 second')")
                        .arg(numericSetting("deslocamento_relogio"))),
        sqlFunction(QStringLiteral("definir_deslocamento_relogio(segundos numeric)"), QStringLiteral("numeric"),
                    QStringLiteral("SELECT set_config('verta.deslocamento_relogio', round(COALESCE(segundos, 0))::text, false)::numeric")),
        sqlFunction(QStringLiteral("usuario_conectado()"), QStringLiteral("varchar"),
                    QStringLiteral("SELECT upper(current_user::text)::varchar"), "STABLE"),
        sqlFunction(QStringLiteral("trunc_data(momento timestamp)"), QStringLiteral("date"),
                    QStringLiteral("SELECT momento::date"), "IMMUTABLE"),
        getter("pkg_verta_get_empresa", "empresa"),
        sqlFunction(QStringLiteral("pkg_verta_set_empresa(codigo numeric)"), QStringLiteral("numeric"),
                    QStringLiteral("SELECT NULLIF(set_config('verta.empresa', COALESCE(codigo::text, ''), false), '')::numeric")),
        getter("pkg_verta_get_no_insert", "no_insert"),
        getter("pkg_verta_get_no_update", "no_update"),
        getter("pkg_verta_get_no_delete", "no_delete"),
        plpgsqlFunction(QStringLiteral("pkg_verta_set_permissoes(no_insert numeric, no_update numeric, no_delete numeric)"),
                        QStringLiteral("integer"),
                        QStringLiteral("BEGIN\n"
                                       "  PERFORM set_config('verta.no_insert', COALESCE(no_insert::text, ''), false);\n"
                                       "  PERFORM set_config('verta.no_update', COALESCE(no_update::text, ''), false);\n"
                                       "  PERFORM set_config('verta.no_delete', COALESCE(no_delete::text, ''), false);\n"
                                       "  RETURN 1;\n"
                                       "END")),
        sqlFunction(QStringLiteral("set_nls_parameters()"), QStringLiteral("integer"), QStringLiteral("SELECT 1")),
        plpgsqlFunction(QStringLiteral("habilita_papel_verta_user(senha text)"), QStringLiteral("integer"),
                        QStringLiteral("DECLARE\n"
                                       "  papel record;\n"
                                       "BEGIN\n"
                                       "  SELECT p.sal, p.hash_senha INTO papel FROM verta.papel p WHERE p.nome = 'VERTA_USER';\n"
                                       "  IF NOT FOUND OR senha IS NULL\n"
                                       "     OR encode(sha256(convert_to(papel.sal || senha, 'UTF8')), 'hex') <> papel.hash_senha THEN\n"
                                       "    RAISE EXCEPTION 'ORA-01979: senha inválida para o papel' USING ERRCODE = '28P01';\n"
                                       "  END IF;\n"
                                       "  PERFORM set_config('verta.papel_verta_user', 'S', false);\n"
                                       "  RETURN 1;\n"
                                       "END")),
        sqlFunction(QStringLiteral("papel_verta_user_habilitado()"), QStringLiteral("integer"),
                    QStringLiteral("SELECT CASE WHEN current_setting('verta.papel_verta_user', true) = 'S' THEN 1 ELSE 0 END")),
        sqlFunction(QStringLiteral("pkg_erro_mensagem_erro(texto text)"), QStringLiteral("text"), mensagemErroBody(), "IMMUTABLE"),
        sqlFunction(QStringLiteral("permissao_empresa(codigo numeric)"), QStringLiteral("integer"),
                    QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM verta.permissao_empresa p\n"
                                   "  WHERE p.codigo_empresa = codigo AND p.usuario IN (public.usuario_conectado(), '*'))\n"
                                   "  THEN 1 ELSE 0 END")),
        // like Oracle, an empty text is null
        sqlFunction(QStringLiteral("so_numero(texto text)"), QStringLiteral("text"),
                    QStringLiteral("SELECT NULLIF(regexp_replace(texto, '[^0-9]', '', 'g'), '')"), "IMMUTABLE"),
        sqlFunction(QStringLiteral("so_numero(numero numeric)"), QStringLiteral("text"),
                    QStringLiteral("SELECT public.so_numero(numero::text)"), "IMMUTABLE"),
        // a number in upper or lower case is its text, as the ERP's database converts it
        sqlFunction(QStringLiteral("upper(numero numeric)"), QStringLiteral("text"),
                    QStringLiteral("SELECT numero::text"), "IMMUTABLE"),
        sqlFunction(QStringLiteral("lower(numero numeric)"), QStringLiteral("text"),
                    QStringLiteral("SELECT numero::text"), "IMMUTABLE"),
        sqlFunction(QStringLiteral("pkg_conta_contabil_possui_filhos(codigo numeric)"), QStringLiteral("integer"),
                    QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM verta_fis.conta_contabil c\n"
                                   "  WHERE c.codigo_conta_contabil_pai = codigo) THEN 1 ELSE 0 END"),
                    "STABLE"),
        plpgsqlFunction(QStringLiteral("pkg_extrato_bancario_exclui_extrato_bancario(id_extrato numeric)"), QStringLiteral("integer"),
                        QStringLiteral("DECLARE\n"
                                       "  removidos integer;\n"
                                       "BEGIN\n"
                                       "  DELETE FROM verta_fin.extrato_bancario_item WHERE id_extrato_bancario = id_extrato;\n"
                                       "  DELETE FROM verta_fin.extrato_bancario WHERE id_extrato_bancario = id_extrato;\n"
                                       "  GET DIAGNOSTICS removidos = ROW_COUNT;\n"
                                       "  RETURN removidos;\n"
                                       "END")),
        plpgsqlFunction(QStringLiteral("pkg_extrato_bancario_item_desfazer_conciliacao(id_extrato numeric)"), QStringLiteral("integer"),
                        QStringLiteral("DECLARE\n"
                                       "  reabertos integer;\n"
                                       "BEGIN\n"
                                       "  UPDATE verta_fin.extrato_bancario\n"
                                       "     SET situacao = 'A', data_conciliacao = NULL, usuario_conciliacao = NULL\n"
                                       "   WHERE id_extrato_bancario = id_extrato;\n"
                                       "  GET DIAGNOSTICS reabertos = ROW_COUNT;\n"
                                       "  UPDATE verta_fin.extrato_bancario_item SET id_movimento_gerado = NULL\n"
                                       "   WHERE id_extrato_bancario = id_extrato;\n"
                                       "  RETURN reabertos;\n"
                                       "END")),
        plpgsqlFunction(QStringLiteral("pkg_inconsistencia_contabil_grava_inconsistencia()"), QStringLiteral("integer"),
                        QStringLiteral("DECLARE\n"
                                       "  gravadas integer;\n"
                                       "BEGIN\n"
                                       "  INSERT INTO verta_fis.inconsistencia_contabilizacao\n"
                                       "         (codigo_empresa, data, chave, especie, documento, descricao_erro)\n"
                                       "  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro\n"
                                       "    FROM verta_fis.inconsistencia_contabil_pendente;\n"
                                       "  GET DIAGNOSTICS gravadas = ROW_COUNT;\n"
                                       "  RETURN gravadas;\n"
                                       "END")),
        plpgsqlFunction(QStringLiteral("pkg_inconsistencia_contabil_zera_inconsistencia()"), QStringLiteral("integer"),
                        QStringLiteral("BEGIN\n"
                                       "  DELETE FROM verta_fis.inconsistencia_contabil_pendente;\n"
                                       "  RETURN 1;\n"
                                       "END")),
    };
}

} // namespace erp
