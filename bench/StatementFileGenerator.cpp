#include "StatementFileGenerator.h"

namespace {

// A blank line of the given width with fields written at 1-based columns.
class Line
{
public:
    explicit Line(int width) : m_text(width, ' ') {}

    Line &text(int column, const QByteArray &value)
    {
        m_text.replace(column - 1, value.size(), value);
        return *this;
    }
    Line &number(int column, int width, qint64 value) { return text(column, QByteArray::number(value).rightJustified(width, '0')); }

    QByteArray bytes() const { return m_text + "\r\n"; }

private:
    QByteArray m_text;
};

QByteArray latin(const QString &text)
{
    return text.toLatin1();
}

QByteArray febraban(int entries)
{
    using G = StatementFileGenerator;
    QByteArray file;
    file.reserve(qsizetype(entries + 4) * 242);
    file += Line(240).number(1, 3, G::Bank).text(8, "0").bytes();
    file += Line(240).number(1, 3, G::Bank).text(8, "1").number(151, 18, 100000000).text(169, "C").bytes();
    qint64 debits = 0;
    qint64 credits = 0;
    for (int i = 0; i < entries; ++i) {
        (G::isCredit(i) ? credits : debits) += G::centsOf(i);
        file += Line(240)
                    .number(1, 3, G::Bank)
                    .text(8, "3")
                    .number(53, 5, G::Agency)
                    .text(58, G::AgencyDigit)
                    .number(59, 12, G::Account)
                    .text(71, G::AccountDigit)
                    .text(143, latin(G::dayOf(i).toString(QStringLiteral("ddMMyyyy"))))
                    .number(151, 18, G::centsOf(i))
                    .text(169, G::isCredit(i) ? "C" : "D")
                    .text(181, latin(G::descriptionOf(i)).left(21))
                    .text(202, latin(G::documentOf(i)))
                    .bytes();
    }
    // the lot counts its header, details and trailer; the file adds its own header and trailer
    file += Line(240).number(1, 3, G::Bank).text(8, "5").number(171, 6, entries + 2).number(177, 18, debits).number(195, 18, credits).bytes();
    file += Line(240).number(1, 3, G::Bank).text(4, "9999").text(8, "9").number(18, 6, 1).number(24, 6, entries + 4).bytes();
    return file;
}

QByteArray txt(int entries)
{
    using G = StatementFileGenerator;
    QByteArray file;
    file.reserve(qsizetype(entries + 1) * 202);
    file += Line(200).text(1, "1").number(87, 18, 100000000).text(105, "C").bytes();
    for (int i = 0; i < entries; ++i) {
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
    file.reserve(file.size() + qsizetype(entries) * 220);
    for (int i = 0; i < entries; ++i) {
        const qint64 cents = G::centsOf(i);
        const QByteArray amount = QByteArray::number(cents / 100) + '.' + QByteArray::number(cents % 100).rightJustified(2, '0');
        file += "<STMTTRN>\r\n";
        file += element("TRNTYPE", G::isCredit(i) ? "CREDIT" : "DEBIT", closed);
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
    }
    return "";
}

bool StatementFileGenerator::parse(const QString &text, Layout &layout)
{
    for (const Layout candidate : {Layout::Febraban, Layout::OfxWithoutClosingTags, Layout::OfxWithClosingTags, Layout::Txt}) {
        if (text == QLatin1String(name(candidate))) {
            layout = candidate;
            return true;
        }
    }
    return false;
}

QString StatementFileGenerator::descriptionOf(int index)
{
    if (isCredit(index))
        return QStringLiteral("PIX RECEBIDO %1").arg(index % 9973);
    return index % 3 == 1 ? QStringLiteral("TARIFA BANCARIA") : QStringLiteral("PAGTO FORNECEDOR %1").arg(index % 997);
}

QByteArray StatementFileGenerator::generate(Layout layout, int entries)
{
    switch (layout) {
    case Layout::Febraban:
        return febraban(entries);
    case Layout::OfxWithoutClosingTags:
        return ofx(entries, false);
    case Layout::OfxWithClosingTags:
        return ofx(entries, true);
    case Layout::Txt:
        break;
    }
    return txt(entries);
}

QStringList StatementFileGenerator::registerSql()
{
    return {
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
        QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO (CODIGO_BANCO, HISTORICO_CORRESPONDENTE, "
                       "FORMA_BUSCA_HIST_BANCARIO, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB) VALUES (341, 'PIX', 1, 1, 2)"),
        QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO (CODIGO_BANCO, HISTORICO_CORRESPONDENTE, "
                       "FORMA_BUSCA_HIST_BANCARIO, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB) VALUES (341, 'PAGTO', 1, 1, 2)"),
        QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO (CODIGO_BANCO, HISTORICO_CORRESPONDENTE, "
                       "FORMA_BUSCA_HIST_BANCARIO, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB) "
                       "VALUES (341, 'TARIFA BANCARIA', 0, 1, 2)"),
    };
}
