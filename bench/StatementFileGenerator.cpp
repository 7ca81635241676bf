/*
 * Builds statement files in memory as byte arrays, and the SQL rows that go with them. Two
 * writers, febraban() and txt(), place fields by column in lines of fixed width; a third, ofx(),
 * writes tagged text. generate() picks the writer for a layout. febraban() takes its entries from
 * a callback, so the plain layout and the workload share it, while txt() and ofx() ask the static
 * functions of the class about each index. An entry follows from its index and, in the workload,
 * from the numbers of entries and days, so no state is kept between calls.
 */
#include "StatementFileGenerator.h"

#include <functional>
#include <iterator>

namespace {

// A blank line of the given width with fields written at 1-based columns.
class Line
{
public:
    explicit Line(int width) : m_text(width, ' ') {}

    Line &text(int column, const QByteArray &value)
    {
        // The value replaces as many bytes as it has, so the line keeps its width as long as the
        // field ends inside it. Nothing is cut here: a caller whose text varies in length must
        // shorten it first, or it overwrites the next field.
        m_text.replace(column - 1, value.size(), value);
        return *this;
    }
    // Pads with zeros on the left, so 123 in a width of 5 becomes 00123. A number with more digits
    // than the width is not cut and runs into the columns after it.
    Line &number(int column, int width, qint64 value) { return text(column, QByteArray::number(value).rightJustified(width, '0')); }

    // The line end adds two bytes to the width: 242 for a line of 240 and 202 for one of 200, the
    // sizes the writers reserve.
    QByteArray bytes() const { return m_text + "\r\n"; }

private:
    QByteArray m_text;
};

QByteArray latin(const QString &text)
{
    // Latin-1 has one byte per character, so a column counted in characters is also a column
    // counted in bytes. UTF-8 would shift the fields after an accented letter.
    return text.toLatin1();
}

// One detail line's values.
struct Entry
{
    QDate day;
    // Without a sign: the direction is in credit, and febraban() writes it as a separate C or D.
    qint64 cents = 0;
    bool credit = false;
    QByteArray description;
    // Written as given: the plain layout passes the bare number, the workload ten digits with
    // leading zeros.
    QByteArray document;
};

// A file of one lot for the account with the entries entryOf(0..entries-1).
QByteArray febraban(int entries, const std::function<Entry(int)> &entryOf)
{
    using G = StatementFileGenerator;
    QByteArray file;
    file.reserve(qsizetype(entries + 4) * 242);
    file += Line(240).number(1, 3, G::Bank).text(8, "0").bytes();
    file += Line(240).number(1, 3, G::Bank).text(8, "1").number(151, 18, 100000000).text(169, "C").bytes();
    // Summed during the loop, because the lot trailer that carries both totals comes after the
    // details.
    qint64 debits = 0;
    qint64 credits = 0;
    for (int i = 0; i < entries; ++i) {
        const Entry entry = entryOf(i);
        (entry.credit ? credits : debits) += entry.cents;
        // Neighbouring fields must not overlap. The description starts at column 181 and is cut to
        // 21 bytes, so it ends at 201, just before the document at 202; the eight digits of the
        // day fill 143 to 150, just before the amount at 151.
        file += Line(240)
                    .number(1, 3, G::Bank)
                    .text(8, "3")
                    .number(53, 5, G::Agency)
                    .text(58, G::AgencyDigit)
                    .number(59, 12, G::Account)
                    .text(71, G::AccountDigit)
                    .text(143, latin(entry.day.toString(QStringLiteral("ddMMyyyy"))))
                    .number(151, 18, entry.cents)
                    .text(169, entry.credit ? "C" : "D")
                    .text(181, entry.description.left(21))
                    .text(202, entry.document)
                    .bytes();
    }
    // the lot counts its header, details and trailer; the file adds its own header and trailer
    file += Line(240).number(1, 3, G::Bank).text(8, "5").number(171, 6, entries + 2).number(177, 18, debits).number(195, 18, credits).bytes();
    // For 1000 entries the lot trailer above says 1002 lines and this one 1004, after a count of
    // one lot.
    file += Line(240).number(1, 3, G::Bank).text(4, "9999").text(8, "9").number(18, 6, 1).number(24, 6, entries + 4).bytes();
    return file;
}

// The kinds of entry of the workload, each with its direction, and the names that follow them: the
// descriptions of an account's month repeat, a few score of them over thousands of entries.
struct Kind
{
    const char *text;
    bool credit;
};
// The longest text (12 bytes), a space and the longest name (6) make 19 bytes, which febraban()
// writes uncut. The picks are remainders by the array sizes, so adding or removing an item changes
// the entries of the whole workload.
const Kind Kinds[] = {{"PIX RECEBIDO", true}, {"PIX ENVIADO", false},  {"TED RECEBIDA", true}, {"TED ENVIADA", false},
                      {"DOC RECEBIDO", true}, {"DOC ENVIADO", false},  {"DEPOSITO", true},     {"SAQUE", false},
                      {"RENDIMENTO", true},   {"TARIFA", false},       {"ESTORNO", true},      {"BOLETO PAGO", false},
                      {"TRANSF RECEB", true}, {"CHEQUE PAGO", false}};
const char *const Names[] = {"JOAO", "MARIA", "JOSE", "ANA", "PEDRO", "PAULA", "CARLOS", "LUCIA"};

// A well-mixed number of the index and a salt (splitmix64), so that the files are the same on every run.
quint64 mixed(int index, quint64 salt)
{
    // The arithmetic is unsigned and wraps at 64 bits, which the mixing needs. Another salt gives
    // the same index another number, so the kind, name, document and amount of an entry are drawn
    // separately.
    quint64 z = quint64(index) * 0x9e3779b97f4a7c15ULL + salt;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The day is index * days / entries in whole numbers: with 1000 entries over 30 days, index 33
// gives 990 / 1000 = 0 (May 1), index 34 gives 1 (May 2) and index 999 gives 29 (May 30). The
// product is taken in 64 bits because entries times days can pass the range of int.
Entry workloadEntry(int index, int entries, int days)
{
    const Kind &kind = Kinds[mixed(index, 1) % std::size(Kinds)];
    const char *name = Names[mixed(index, 2) % std::size(Names)];
    // the entries in the order of their days, as the bank lists them
    const QDate day = QDate(2024, 5, 1).addDays(qint64(index) * days / entries);
    // one in five without a document number: all zeros
    const bool withoutDocument = mixed(index, 3) % 5 == 0;
    // The remainder runs from 0 to 4999900, so the amount runs from 100 to 5000000 cents. Where
    // there is a document number it is index + 1, so only the zeros repeat.
    return Entry{day, qint64(100 + mixed(index, 4) % (5000000 - 100 + 1)), kind.credit,
                 QByteArray(kind.text) + ' ' + name,
                 QByteArray::number(withoutDocument ? 0 : index + 1).rightJustified(10, '0')};
}

QByteArray txt(int entries)
{
    using G = StatementFileGenerator;
    QByteArray file;
    file.reserve(qsizetype(entries + 1) * 202);
    file += Line(200).text(1, "1").number(87, 18, 100000000).text(105, "C").bytes();
    for (int i = 0; i < entries; ++i) {
        // The document number is split in two: its last six digits at 75, and its millions plus
        // one at 195. Index 999998 writes 999999 and 000001, index 999999 writes 000000 and
        // 000002, so the pair stays unique past a million entries. No C or D is written here; the
        // code at 43 tells a credit (201) from a debit (101).
        file += Line(200)
                    .text(1, "2")
                    .number(18, 3, G::Agency)
                    .text(21, G::AgencyDigit)
                    .number(22, 19, G::Account)
                    .text(41, G::AccountDigit)
                    .number(43, 3, G::isCredit(i) ? 201 : 101)
                    .text(50, latin(G::descriptionOf(i)).left(25))
                    .number(75, 6, (i + 1) % 1000000)
                    .text(81, latin(G::dayOf(i).toString(QStringLiteral("ddMMyy"))))
                    .number(87, 18, G::centsOf(i))
                    .number(192, 3, G::Bank)
                    .number(195, 6, (i + 1) / 1000000 + 1)
                    .bytes();
    }
    return file;
}

QByteArray element(const char *tag, const QByteArray &value, bool closed)
{
    // The value goes in without escaping, so it must not contain < or &. The containers that ofx()
    // writes itself have closing tags in both forms.
    QByteArray line = QByteArray("<") + tag + '>' + value;
    if (closed)
        line += QByteArray("</") + tag + '>';
    return line + "\r\n";
}

QByteArray ofx(int entries, bool closed)
{
    using G = StatementFileGenerator;
    QByteArray file = "OFXHEADER:100\r\nDATA:OFXSGML\r\nENCODING:USASCII\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n"
                      "<BANKACCTFROM>\r\n";
    file += element("BANKID", QByteArray::number(G::Bank), closed);
    file += element("ACCTID", QByteArray::number(G::Account) + '-' + G::AccountDigit, closed);
    file += element("ACCTTYPE", "CHECKING", closed);
    file += "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
    // An estimate per entry, to save reallocations; the array still grows if the text turns out
    // longer.
    file.reserve(file.size() + qsizetype(entries) * 220);
    for (int i = 0; i < entries; ++i) {
        const qint64 cents = G::centsOf(i);
        // The cents take two digits: index 0 has 1 cent and gives 0.01, index 1 has 7920 and gives
        // 79.20, which becomes -79.20 below because it is a debit.
        const QByteArray amount = QByteArray::number(cents / 100) + '.' + QByteArray::number(cents % 100).rightJustified(2, '0');
        file += "<STMTTRN>\r\n";
        file += element("TRNTYPE", G::isCredit(i) ? "CREDIT" : "DEBIT", closed);
        // Noon at three hours behind UTC is 15:00 UTC, so the entry falls on the same day in both
        // zones.
        file += element("DTPOSTED", latin(G::dayOf(i).toString(QStringLiteral("yyyyMMdd"))) + "120000[-3:BRT]", closed);
        file += element("TRNAMT", G::isCredit(i) ? amount : "-" + amount, closed);
        file += element("FITID", "2024" + QByteArray::number(i).rightJustified(10, '0'), closed);
        file += element("CHECKNUM", latin(G::documentOf(i)), closed);
        file += element("MEMO", latin(G::descriptionOf(i)), closed);
        file += "</STMTTRN>\r\n";
    }
    file += "</BANKTRANLIST>\r\n";
    file += element("LEDGER", "1000.00", closed);
    return file + "</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

} // namespace

// These words are also the LAYOUT arguments of the program and part of its file names, and parse()
// reads them back, so they must stay distinct.
const char *StatementFileGenerator::name(Layout layout)
{
    switch (layout) {
    case Layout::Febraban:
        return "febraban";
    case Layout::OfxWithoutClosingTags:
        return "ofx-sgml";
    case Layout::OfxWithClosingTags:
        return "ofx-xml";
    case Layout::Txt:
        return "txt";
    case Layout::FebrabanPrefixRules:
        return "febraban-prefix";
    case Layout::FebrabanNoRule:
        return "febraban-norule";
    }
    return "";
}

bool StatementFileGenerator::parse(const QString &text, Layout &layout)
{
    // A new layout has to join this list as well as the switch in name(), or its word is refused.
    // The output is set only on a match.
    for (const Layout candidate : {Layout::Febraban, Layout::OfxWithoutClosingTags, Layout::OfxWithClosingTags, Layout::Txt,
                                   Layout::FebrabanPrefixRules, Layout::FebrabanNoRule}) {
        if (text == QLatin1String(name(candidate))) {
            layout = candidate;
            return true;
        }
    }
    return false;
}

QString StatementFileGenerator::descriptionOf(int index)
{
    // The remainder by 3 decides the text: 0 is a credit, 1 the fixed fee text, 2 a supplier
    // payment. The longest result, PAGTO FORNECEDOR with three digits, has 20 bytes and fits the
    // 21 that febraban() keeps.
    if (isCredit(index))
        return QStringLiteral("PIX RECEBIDO %1").arg(index % 9973);
    return index % 3 == 1 ? QStringLiteral("TARIFA BANCARIA") : QStringLiteral("PAGTO FORNECEDOR %1").arg(index % 997);
}

QByteArray StatementFileGenerator::generate(Layout layout, int entries)
{
    switch (layout) {
    case Layout::Febraban:
        return febraban(entries, [](int i) {
            return Entry{dayOf(i), centsOf(i), isCredit(i), latin(descriptionOf(i)), latin(documentOf(i))};
        });
    // Both workloads have the same bytes; they differ in the rules that registerSql() adds.
    case Layout::FebrabanPrefixRules:
    case Layout::FebrabanNoRule:
        return generateWorkload(entries, WorkloadDays);
    case Layout::OfxWithoutClosingTags:
        return ofx(entries, false);
    case Layout::OfxWithClosingTags:
        return ofx(entries, true);
    case Layout::Txt:
        break;
    }
    return txt(entries);
}

QByteArray StatementFileGenerator::generateWorkload(int entries, int days)
{
    return febraban(entries, [entries, days](int i) { return workloadEntry(i, entries, days); });
}

QStringList StatementFileGenerator::registerSql(Layout layout)
{
    // Rows come after the rows whose keys they use: agency 1 after bank 341, account 1 after
    // agency 1 and company 1, the histories after DEB and CRE. The bank, agency and account are
    // literals here and must change together with the constants of the class.
    QStringList statements{
        QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Empresa')"),
        QStringLiteral("INSERT INTO VERTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco')"),
        QStringLiteral("INSERT INTO VERTA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO, NOME) "
                       "VALUES (1, 341, '0123', '5', 'Agência')"),
        QStringLiteral("INSERT INTO VERTA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, "
                       "NOME, CODIGO_EMPRESA, ATIVA) VALUES (1, 1, '54321', '0', 'Movimento', 1, 'S')"),
        QStringLiteral("INSERT INTO VERTA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO, COMPENSACAO) VALUES ('DEB', 'D', 0)"),
        QStringLiteral("INSERT INTO VERTA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO, COMPENSACAO) VALUES ('CRE', 'C', 0)"),
        QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO, "
                       "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (1, 'Crédito', 'CRE', NULL, NULL)"),
        QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO, "
                       "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (2, 'Débito', 'DEB', NULL, NULL)"),
    };
    // The first marker takes the text to look for, the second the search form. Each rule names
    // history 1 for credits and history 2 for debits, as inserted above.
    const QString rule = QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO (CODIGO_BANCO, HISTORICO_CORRESPONDENTE, "
                                        "FORMA_BUSCA_HIST_BANCARIO, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB) "
                                        "VALUES (341, '%1', %2, 1, 2)");
    switch (layout) {
    case Layout::FebrabanNoRule:
        break;
    case Layout::FebrabanPrefixRules:
        // one prefix rule (search form 1) for every letter and digit a description can begin with
        for (const QChar initial : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
            statements << rule.arg(initial).arg(1);
        break;
    case Layout::Febraban:
    case Layout::OfxWithoutClosingTags:
    case Layout::OfxWithClosingTags:
    case Layout::Txt:
        // These texts follow descriptionOf(): PIX and PAGTO are prefixes because a varying number
        // ends those descriptions, while the fee text never varies and is given whole, with form
        // 0. A change to either place needs the other.
        statements << rule.arg(QStringLiteral("PIX")).arg(1) << rule.arg(QStringLiteral("PAGTO")).arg(1)
                   << rule.arg(QStringLiteral("TARIFA BANCARIA")).arg(0);
        break;
    }
    return statements;
}
