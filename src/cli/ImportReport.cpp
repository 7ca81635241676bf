#include "ImportReport.h"

#include "CommandLine.h"
#include "Inconsistency.h"
#include "InconsistencyRules.h"
#include "InconsistencyTable.h"
#include "ModuleError.h"
#include "StagingRow.h"

#include <cmath>
#include <string>

namespace cli {

namespace {

constexpr qsizetype SpoolBuffer = 1 << 20;

const char *kindName(MessageKind kind)
{
    // the one plain message reports a failed commit
    return kind == MessageKind::Plain ? "error" : messageKindName(kind);
}

// One JSON object on one line, written member by member.
class JsonObject
{
public:
    JsonObject() { m_out.reserve(1024); }

    JsonObject &text(const char *name, const QString &value)
    {
        key(name);
        if (value.isNull()) {
            m_out += "null";
            return *this;
        }
        const QByteArray utf8 = value.toUtf8();
        m_out += '"';
        // runs of bytes that need no escape are copied whole
        qsizetype run = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const uchar c = uchar(utf8.at(i));
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            m_out.append(utf8.constData() + run, size_t(i - run));
            escape(c);
            run = i + 1;
        }
        m_out.append(utf8.constData() + run, size_t(utf8.size() - run));
        m_out += '"';
        return *this;
    }

    JsonObject &number(const char *name, const QVariant &value)
    {
        key(name);
        const double number = value.toDouble();
        if (value.isNull())
            m_out += "null";
        else if (std::floor(number) == number && std::fabs(number) < 9e15)
            append(QByteArray::number(qint64(number)));
        else
            append(QByteArray::number(number, 'g', 17));
        return *this;
    }

    // Exact, as the database keeps it.
    JsonObject &money(const char *name, const db::Cents &amount)
    {
        key(name);
        append(amount.toDecimalText().toLatin1());
        return *this;
    }

    JsonObject &day(const char *name, const QDate &date)
    {
        return text(name, date.isValid() ? date.toString(Qt::ISODate) : QString());
    }

    QByteArray done()
    {
        m_out += '}';
        return QByteArray(m_out.data(), qsizetype(m_out.size()));
    }

private:
    void escape(uchar c)
    {
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            append("\\u00" + QByteArray::number(c, 16).rightJustified(2, '0'));
        }
    }

    void key(const char *name)
    {
        m_out += m_out.empty() ? "{\"" : ", \"";
        m_out += name;
        m_out += "\": ";
    }

    void append(const QByteArray &bytes) { m_out.append(bytes.constData(), size_t(bytes.size())); }

    // std::string: a member is many short appends, which it makes without a call each
    std::string m_out;
};

QByteArray stagedJson(const importer::StagingRow &row)
{
    return JsonObject()
        .number("banco", row.banco)
        .text("agencia", row.agencia)
        .text("conta", row.conta)
        .money("saldo_inicial", row.saldoInicial)
        .money("total_debito", row.totalDebito)
        .money("total_credito", row.totalCredito)
        .number("sequencial_agencia", row.sequencialAgencia)
        .number("sequencial_conta_corrente", row.sequencialContaCorrente)
        .day("data_lancamento", row.dataLancamento)
        .text("numero_documento", row.numeroDocumento)
        .text("tipo", row.tipo)
        .money("valor", row.valor)
        .text("desc_tipo", row.descTipo)
        .text("contadebitocredito", row.contaDebitoCredito)
        .number("codigo_historico_bancario", row.codigoHistoricoBancario)
        .text("codigo_especie_movimento", row.codigoEspecieMovimento)
        .number("codigo_objeto_custo", row.codigoObjetoCusto)
        .number("codigo_empenho", row.codigoEmpenho)
        .text("historico", row.historico)
        .text("tipo_especie_movimento", row.tipoEspecieMovimento)
        .text("desc_tipo_especie_movimento", row.descTipoEspecieMovimento)
        .money("total_credito_importado", row.totalCreditoImportado)
        .money("total_debito_importado", row.totalDebitoImportado)
        .done();
}

QByteArray inconsistencyJson(const importer::Inconsistency &row)
{
    return JsonObject()
        .text("erro", row.erro)
        .text("solucao", row.solucao)
        .text("tipo", row.tipo)
        .text("historico", row.historico)
        .text("numero_documento", row.numeroDocumento)
        .day("data_movimento", row.dataMovimento)
        .done();
}

QByteArray stagedText(const importer::StagingRow &row)
{
    return (QStringLiteral("  ") + importer::shortDateText(row.dataLancamento) + QStringLiteral("  ") + row.tipo + QStringLiteral("  ")
            + row.valor.toDecimalText().rightJustified(14) + QStringLiteral("  doc ") + row.numeroDocumento + QStringLiteral("  ")
            + row.historico + QStringLiteral("  conta ") + row.conta + QStringLiteral("  histórico ")
            + importer::numberText(row.codigoHistoricoBancario) + QStringLiteral("  espécie ") + row.codigoEspecieMovimento)
        .toUtf8();
}

QByteArray inconsistencyText(const importer::Inconsistency &row)
{
    return (QStringLiteral("  [") + importer::InconsistencyTable::kindLabel(row.tipo) + QStringLiteral("] ")
            + importer::shortDateText(row.dataMovimento) + QStringLiteral(" doc ") + row.numeroDocumento + QStringLiteral(": ") + row.erro
            + u' ' + row.solucao)
        .toUtf8();
}

void put(FILE *out, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

} // namespace

void ImportReport::Spool::add(const QByteArray &entry)
{
    if (m_count++ > 0)
        m_buffer += m_separator;
    m_buffer += entry;
    if (m_buffer.size() >= SpoolBuffer)
        flushBuffer();
}

void ImportReport::Spool::flushBuffer()
{
    if (!m_file.isOpen() && !m_file.open())
        throw ModuleError(QStringLiteral("Não foi possível criar um arquivo temporário: %1").arg(m_file.errorString()));
    if (m_file.write(m_buffer) != m_buffer.size())
        throw ModuleError(QStringLiteral("Não foi possível gravar o arquivo temporário: %1").arg(m_file.errorString()));
    m_buffer.clear();
}

void ImportReport::Spool::clear()
{
    m_buffer.clear();
    if (m_file.isOpen())
        m_file.resize(0);
    m_count = 0;
}

void ImportReport::Spool::copyTo(FILE *out)
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.seek(0);
        while (!m_file.atEnd())
            put(out, m_file.read(SpoolBuffer));
    }
    put(out, m_buffer);
}

ImportReport::ImportReport(Format format)
    : m_format(format),
      m_staged(format == Format::Json ? QByteArrayLiteral(",\n        ") : QByteArrayLiteral("\n")),
      m_inconsistencies(format == Format::Json ? QByteArrayLiteral(",\n        ") : QByteArrayLiteral("\n"))
{
}

ImportReport::~ImportReport() = default;

void ImportReport::addStaged(const importer::StagingRow &row)
{
    m_staged.add(m_format == Format::Json ? stagedJson(row) : stagedText(row));
}

void ImportReport::addInconsistency(const importer::Inconsistency &row)
{
    m_inconsistencies.add(m_format == Format::Json ? inconsistencyJson(row) : inconsistencyText(row));
}

void ImportReport::discardStaged()
{
    m_staged.clear();
}

void ImportReport::print(const QList<ScriptedResponder::Message> &messages, const std::optional<Written> &written)
{
    standardOutput().flush();
    if (m_format == Format::Json)
        printJson(stdout, messages, written);
    else
        printText(stdout, messages, written);
    std::fflush(stdout);
}

void ImportReport::printJson(FILE *out, const QList<ScriptedResponder::Message> &messages,
                             const std::optional<Written> &written)
{
    const auto array = [out](const char *name, Spool &entries, bool last) {
        put(out, QByteArray("    \"") + name + "\": [");
        if (entries.count() > 0) {
            put(out, "\n        ");
            entries.copyTo(out);
            put(out, "\n    ");
        }
        put(out, last ? "]\n" : "],\n");
    };
    put(out, "{\n    \"committed\": ");
    put(out, written ? QByteArray("{\"items\": ") + QByteArray::number(written->items) + ", \"statements\": "
                           + QByteArray::number(written->statements) + '}'
                     : QByteArray("null"));
    put(out, ",\n");
    array("inconsistencies", m_inconsistencies, false);
    Spool kept(",\n        ");
    for (const ScriptedResponder::Message &message : messages)
        kept.add(JsonObject().text("kind", QString::fromLatin1(kindName(message.kind))).text("text", message.text).done());
    array("messages", kept, false);
    array("staged", m_staged, true);
    put(out, "}\n");
}

void ImportReport::printText(FILE *out, const QList<ScriptedResponder::Message> &messages,
                             const std::optional<Written> &written)
{
    const auto section = [out](const QString &title, Spool &entries) {
        put(out, (title + QString::number(entries.count()) + u'\n').toUtf8());
        if (entries.count() > 0) {
            entries.copyTo(out);
            put(out, "\n");
        }
    };
    section(QStringLiteral("Lançamentos preparados: "), m_staged);
    section(QStringLiteral("Inconsistências: "), m_inconsistencies);
    put(out, (QStringLiteral("Mensagens: ") + QString::number(messages.size()) + u'\n').toUtf8());
    for (const ScriptedResponder::Message &message : messages)
        put(out, (QStringLiteral("  ") + QLatin1String(kindName(message.kind)) + QStringLiteral(": ")
                  + QString(message.text).replace(u'\r', u'\n') + u'\n')
                     .toUtf8());
    if (written)
        put(out, (QStringLiteral("Gravados: %1 extrato(s), %2 item(ns)\n").arg(written->statements).arg(written->items)).toUtf8());
}

} // namespace cli
