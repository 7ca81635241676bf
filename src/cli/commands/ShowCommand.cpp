// extrato show: lists what the ERP database holds for the module: companies, current accounts
// and statements with their item counts and totals.
#include "Cents.h"
#include "CommandLine.h"
#include "DatabaseSession.h"
#include "DisplayFormat.h"
#include "ErpDatabase.h"
#include "ModuleError.h"
#include "Query.h"

#include <QDate>

namespace {

// One table of the listing: a title, then rows of columns padded to a common width.
class Listing
{
public:
    // The header becomes row 0, so it takes part in the column widths, and a listing with one row
    // has no data.
    Listing(const QString &title, const QStringList &header) : m_title(title), m_rows{header} {}
    // A row must not have more cells than the header, whose size fixes the number of widths that
    // print keeps.
    void addRow(const QStringList &row) { m_rows << row; }
    // Columns whose index is listed here are aligned to the right (numbers).
    void print(QTextStream &stream, const QList<int> &rightAligned = {}) const
    {
        stream << m_title << '\n';
        // Only the header is there, so a placeholder line is printed in place of an empty table.
        if (m_rows.size() == 1) {
            stream << "  (nenhum)\n\n";
            return;
        }
        // The first pass finds the widest cell of each column: a header of 6 characters over
        // values of 1 and 9 gives a width of 9. All rows have to be known before the first one is
        // printed.
        QList<qsizetype> widths(m_rows.first().size(), 0);
        for (const QStringList &row : m_rows)
            for (qsizetype i = 0; i < row.size(); ++i)
                widths[i] = std::max(widths[i], row.at(i).size());
        for (const QStringList &row : m_rows) {
            QStringList cells;
            // Padding never cuts a cell: "12" in a width of 5 becomes three spaces and "12" when
            // aligned right, or "12" and three spaces when aligned left.
            for (qsizetype i = 0; i < row.size(); ++i)
                cells << (rightAligned.contains(int(i)) ? row.at(i).rightJustified(widths[i]) : row.at(i).leftJustified(widths[i]));
            QString line = cells.join(QStringLiteral("  "));
            // A last column aligned to the left would otherwise leave its padding at the end of
            // the line.
            while (line.endsWith(u' '))
                line.chop(1);
            stream << "  " << line << '\n';
        }
        stream << '\n';
    }

private:
    QString m_title;
    // Row 0 is the header; the data follows in the order it was added.
    QList<QStringList> m_rows;
};

// Joins a number and its check digit: 1234 and 5 give "1234-5". A null or empty digit gives "1234"
// alone, without a dangling hyphen.
QString withDigit(const QVariant &number, const QVariant &digit)
{
    const QString text = number.toString();
    return digit.isNull() || digit.toString().isEmpty() ? text : text + u'-' + digit.toString();
}

// The value goes through Cents before it is formatted, so amounts are shown from whole cents and
// with two decimals.
QString money(const QVariant &value)
{
    return db::formatMoney(QStringLiteral("#,0.00"), db::Cents::fromVariant(value));
}

// Turns the stored code into a word. A code outside the three known ones is returned as it is, so
// an unexpected value stays visible in the listing.
QString situacao(const QString &code)
{
    if (code == QLatin1String("A"))
        return QStringLiteral("Aberto");
    if (code == QLatin1String("D"))
        return QStringLiteral("Divergente");
    if (code == QLatin1String("C"))
        return QStringLiteral("Conciliado");
    return code;
}

// Values are read by position, so the order of the SELECT columns has to match the order of the
// header.
void listCompanies(db::Connection &connection, QTextStream &stream)
{
    Listing listing(QStringLiteral("Empresas"), {QStringLiteral("Código"), QStringLiteral("Razão social")});
    db::Query query(connection, QStringLiteral("SELECT codigo_empresa, razao_social FROM verta_fis.empresa ORDER BY codigo_empresa"));
    for (query.open(); !query.eof(); query.next())
        listing.addRow({query.value(0).toString(), query.value(1).toString()});
    listing.print(stream, {0});
}

// Agency and bank come through inner joins, so an account without either is not listed. The
// agency's digit gets an alias because the account has a column of the same name.
void listAccounts(db::Connection &connection, QTextStream &stream)
{
    Listing listing(QStringLiteral("Contas correntes"),
                    {QStringLiteral("Sequencial"), QStringLiteral("Empresa"), QStringLiteral("Banco"), QStringLiteral("Agência"),
                     QStringLiteral("Conta"), QStringLiteral("Nome"), QStringLiteral("Ativa")});
    db::Query query(connection,
                    QStringLiteral("SELECT c.sequencial_conta_corrente, c.codigo_empresa, b.codigo_banco, a.codigo_agencia, a.digito AS digito_agencia,\n"
                                   "       c.numero_conta, c.digito, c.nome, c.ativa\n"
                                   "  FROM verta_fin.conta_corrente c\n"
                                   "  JOIN verta_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia\n"
                                   "  JOIN verta_fin.banco b ON b.codigo_banco = a.codigo_banco\n"
                                   " ORDER BY c.codigo_empresa, b.codigo_banco, a.codigo_agencia, c.numero_conta"));
    // The bank code is padded with zeros to three places, so 1 shows as "001". An ativa value
    // other than "S" shows as "não".
    for (query.open(); !query.eof(); query.next())
        listing.addRow({query.value(QStringLiteral("sequencial_conta_corrente")).toString(),
                        query.value(QStringLiteral("codigo_empresa")).toString(),
                        query.value(QStringLiteral("codigo_banco")).toString().rightJustified(3, u'0'),
                        withDigit(query.value(QStringLiteral("codigo_agencia")), query.value(QStringLiteral("digito_agencia"))),
                        withDigit(query.value(QStringLiteral("numero_conta")), query.value(QStringLiteral("digito"))),
                        query.value(QStringLiteral("nome")).toString(),
                        query.value(QStringLiteral("ativa")).toString() == QLatin1String("S") ? QStringLiteral("sim")
                                                                                             : QStringLiteral("não")});
    // The indexes are those of Sequencial and Empresa in the header and have to move with these
    // columns.
    listing.print(stream, {0, 1});
}

// Groups the items by statement, so each statement gives one row. Left joins keep a statement
// without items, for which COUNT of the item id gives 0 and COALESCE turns the missing sums into
// 0. Items of D 10.00, D 5.50 and C 20.00 give 3 items, 15.50 debit and 20.00 credit; a fourth
// item of another kind raises only the count.
void listStatements(db::Connection &connection, QTextStream &stream)
{
    Listing listing(QStringLiteral("Extratos"),
                    {QStringLiteral("Conta"), QStringLiteral("Data"), QStringLiteral("Situação"), QStringLiteral("Origem"),
                     QStringLiteral("Itens"), QStringLiteral("Débito"), QStringLiteral("Crédito")});
    // debit or credit comes from the movement kind's type; an item of another kind counts in neither
    db::Query query(connection,
                    QStringLiteral("SELECT e.id_extrato_bancario, c.numero_conta, c.digito, e.data_movimento, e.situacao, e.origem,\n"
                                   "       COUNT(i.id_extrato_bancario_item) AS itens,\n"
                                   "       round(COALESCE(SUM(CASE WHEN m.tipo = 'D' THEN i.valor END), 0), 2) AS debito,\n"
                                   "       round(COALESCE(SUM(CASE WHEN m.tipo = 'C' THEN i.valor END), 0), 2) AS credito\n"
                                   "  FROM verta_fin.extrato_bancario e\n"
                                   "  LEFT JOIN verta_fin.conta_corrente c ON c.sequencial_conta_corrente = e.sequencial_conta_corrente\n"
                                   "  LEFT JOIN verta_fin.extrato_bancario_item i ON i.id_extrato_bancario = e.id_extrato_bancario\n"
                                   "  LEFT JOIN verta_fin.especie_movimento m ON m.codigo_especie_movimento = i.codigo_especie_movimento\n"
                                   " GROUP BY e.id_extrato_bancario, c.numero_conta, c.digito, e.data_movimento, e.situacao, e.origem\n"
                                   " ORDER BY c.numero_conta, e.data_movimento, e.id_extrato_bancario"));
    // An origem other than "A" shows as "Manual". A missing date gives empty text.
    for (query.open(); !query.eof(); query.next())
        listing.addRow({withDigit(query.value(QStringLiteral("numero_conta")), query.value(QStringLiteral("digito"))),
                        query.value(QStringLiteral("data_movimento")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                        situacao(query.value(QStringLiteral("situacao")).toString()),
                        query.value(QStringLiteral("origem")).toString() == QLatin1String("A") ? QStringLiteral("Automático")
                                                                                              : QStringLiteral("Manual"),
                        query.value(QStringLiteral("itens")).toString(), money(query.value(QStringLiteral("debito"))),
                        money(query.value(QStringLiteral("credito")))});
    // Item count, debit and credit are the numeric columns; the indexes follow the header's order.
    listing.print(stream, {4, 5, 6});
}

// Prints the three tables one after the other to standard output over a single session. The
// accounts table gives the sequencial by which other commands take an account.
int show(const cli::Command &command, const QStringList &arguments)
{
    const std::optional<cli::Options> options = cli::Options::parse(command, arguments, {{QStringLiteral("db"), true, true}});
    if (!options)
        return cli::UsageFailure;
    return cli::workOnErpDatabase(command, *options, [](cli::DatabaseSession &database, const erp::DatabaseUrl &url) -> int {
        QTextStream &stream = cli::standardOutput();
        stream << "Banco de dados: " << url.toString() << "\n\n";
        listCompanies(database.connection(), stream);
        listAccounts(database.connection(), stream);
        listStatements(database.connection(), stream);
        return cli::Success;
    });
}

// The lambda may name Show although it is part of its initializer, since it runs only after the
// object is complete.
const cli::Command Show{
    .verb = QStringLiteral("show"),
    .usage = QStringLiteral("--db URL"),
    .summary = QStringLiteral("mostra as empresas, as contas correntes (com o sequencial que extrato import --account pede) e "
                              "os extratos do banco de dados"),
    .options = {cli::databaseOption()},
    .exitCodes = {{cli::Success, QStringLiteral("listado")},
                  {cli::Failure, QStringLiteral("o banco não pôde ser lido ou não tem as tabelas do ERP")},
                  {cli::UsageFailure, QStringLiteral("chamada errada")}},
    .run = [](const QStringList &arguments) { return show(Show, arguments); },
};
// Has to stay after Show, because initialization within a source file follows the order of
// definition.
const cli::CommandRegistration registration(Show);

} // namespace
