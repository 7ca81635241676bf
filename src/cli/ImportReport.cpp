/*
 * Writes the outcome of an import as text or as one JSON object. Staged rows and inconsistencies
 * are turned into bytes as they arrive and wait in spools, which can move on to a temporary file
 * or, for JSON without a commit, feed standard output directly. print() then writes the rest in a
 * fixed order. On that direct path the balances and repeated transactions must be in place before
 * the first inconsistency, because the JSON shows them earlier. The output goes through stdio, so
 * the Qt stream on stdout is flushed first.
 */
#include "ImportReport.h"

#include "ImportRun.h"

#include "CommandLine.h"
#include "Inconsistency.h"
#include "InconsistencyRules.h"
#include "InconsistencyTable.h"
#include "ModuleError.h"
#include "StagingRow.h"

#include <charconv>
#include <cmath>
#include <string>

namespace cli {

namespace {

// The leads of the entries of a JSON array and of a text section.
const char JsonFirstLead[] = "\n        ";
const char JsonLead[] = ",\n        ";
const char TextFirstLead[] = "";
const char TextLead[] = "\n";

// One JSON object on one line, written member by member at the end of a buffer.
class JsonObject
{
public:
    // m_start marks where the object begins, after any lead already in the buffer. The opening
    // brace is written with the first member, so at least one member must come before done().
    explicit JsonObject(std::string &out) : m_out(out), m_start(out.size()) {}

    JsonObject &text(std::string_view name, const QString &value)
    {
        key(name);
        string(value);
        return *this;
    }

    JsonObject &texts(std::string_view name, const QStringList &values)
    {
        key(name);
        m_out += '[';
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_out += ", ";
            string(values.at(i));
        }
        m_out += ']';
        return *this;
    }

    JsonObject &number(std::string_view name, const QVariant &value)
    {
        key(name);
        if (value.isNull()) {
            m_out += "null";
            return *this;
        }
        // the codes of the registers come as whole numbers; the general conversion costs more than
        // the rest of a line
        if (value.typeId() == QMetaType::LongLong)
            return whole(*static_cast<const qlonglong *>(value.constData()));
        // Other types, such as a plain int, pass through a double: 341.0 equals its floor and is
        // written as 341. Below 9e15 each whole number fits a double exactly, the limit being
        // 2^53, about 9.007e15.
        const double number = value.toDouble();
        if (std::floor(number) == number && std::fabs(number) < 9e15) {
            whole(qint64(number));
        } else {
            // With 17 significant digits a reader gets the same double back; 0.1 becomes
            // 0.10000000000000001.
            const QByteArray digits = QByteArray::number(number, 'g', 17);
            m_out.append(digits.constData(), size_t(digits.size()));
        }
        return *this;
    }

    // Exact, as the database keeps it.
    JsonObject &money(std::string_view name, const db::Cents &amount)
    {
        key(name);
        db::Cents::DecimalBuffer digits;
        m_out += amount.toDecimalText(digits);
        return *this;
    }

    JsonObject &day(std::string_view name, const QDate &date)
    {
        // An invalid date becomes a null text and so null. A year outside 1 to 9999 is left to Qt,
        // as the fixed template below has no room for it.
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            return text(name, date.isValid() ? date.toString(Qt::ISODate) : QString());
        key(name);
        // yyyy-MM-dd, as Qt::ISODate writes the years of four digits
        char digits[] = "\"0000-00-00\"";
        const auto put = [&digits](int at, int value, int width) {
            // Fills from the right, so a short number gets leading zeros: month 3 puts 3 at index
            // 7 and 0 at index 6.
            for (int i = at + width - 1; i >= at; --i, value /= 10)
                digits[i] = char('0' + value % 10);
        };
        put(1, date.year(), 4);
        put(6, date.month(), 2);
        put(9, date.day(), 2);
        m_out.append(digits, sizeof digits - 1);
        return *this;
    }

    JsonObject &list(std::string_view name, const QVector<int> &numbers)
    {
        key(name);
        m_out += '[';
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            if (i > 0)
                m_out += ", ";
            whole(numbers.at(i));
        }
        m_out += ']';
        return *this;
    }

    JsonObject &boolean(std::string_view name, bool value)
    {
        key(name);
        m_out += value ? "true" : "false";
        return *this;
    }

    void done() { m_out += '}'; }

private:
    JsonObject &whole(qint64 number)
    {
        // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot
        // run out of room. to_chars writes no terminator; its end pointer gives the length.
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
        m_out.append(digits, written.ptr);
        return *this;
    }

    // Expects a code of 0x80 or more, as string() handles ASCII itself. The branches write the
    // lead byte and any middle bytes, and the shared last step adds the low six bits: é (0xE9)
    // gives C3 A9, and € (0x20AC) gives E2 82 AC.
    static char *utf8(char *out, char32_t code)
    {
        if (code < 0x800) {
            *out++ = char(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            *out++ = char(0xE0 | (code >> 12));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
        } else {
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (code & 0x3F));
        return out;
    }

    static char *escape(char *out, uchar c)
    {
        const auto pair = [&out](char second) {
            *out++ = '\\';
            *out++ = second;
            return out;
        };
        switch (c) {
        case '"':
            return pair('"');
        case '\\':
            return pair('\\');
        case '\n':
            return pair('n');
        case '\r':
            return pair('r');
        case '\t':
            return pair('t');
        default: {
            const char hex[] = "0123456789abcdef";
            for (const char digit : {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]})
                *out++ = digit;
            return out;
        }
        }
    }

    // A JSON string, or null for a null text. Written in place as UTF-8: room for the longest form of each character
    // (an escape of six bytes), then cut to what was written.
    void string(const QString &value)
    {
        if (value.isNull()) {
            m_out += "null";
            return;
        }
        const size_t start = m_out.size();
        m_out.resize(start + 2 + 6 * size_t(value.size()));
        char *out = m_out.data() + start;
        *out++ = '"';
        const char16_t *c = reinterpret_cast<const char16_t *>(value.utf16());
        for (const char16_t *end = c + value.size(); c < end; ++c) {
            char32_t code = *c;
            if (code < 0x80) {
                if (code >= 0x20 && code != u'"' && code != u'\\')
                    *out++ = char(code);
                else
                    out = escape(out, uchar(code));
                continue;
            }
            if (QChar::isSurrogate(code)) {
                // A high and a low unit make one character, and stepping over the low one keeps
                // the loop from meeting it again: D83D DE00 is 0x1F600, written in four bytes. A
                // lone half becomes the replacement character, so that the output stays valid
                // UTF-8.
                const bool pair = QChar::isHighSurrogate(code) && c + 1 < end && QChar::isLowSurrogate(c[1]);
                code = pair ? QChar::surrogateToUcs4(char16_t(code), *++c) : char32_t(QChar::ReplacementCharacter);
            }
            out = utf8(out, code);
        }
        *out++ = '"';
        m_out.resize(size_t(out - m_out.data()));
    }

    void key(std::string_view name)
    {
        // A buffer still at its starting size means that no member has been written yet. Names go
        // in unescaped, so they must hold no quote, backslash or control character.
        m_out += m_out.size() == m_start ? std::string_view("{\"") : std::string_view(", \"");
        m_out += name;
        m_out += std::string_view("\": ");
    }

    std::string &m_out;
    size_t m_start;
};

// The calls run in turn, so their order is the order of the members in the object. The buffer may
// already hold a lead or earlier rows, since the object only appends.
void stagedJson(std::string &out, const importer::StagingRow &row)
{
    JsonObject(out)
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

void inconsistencyJson(std::string &out, const importer::Inconsistency &row)
{
    JsonObject(out)
        .text("erro", row.erro)
        .text("solucao", row.solucao)
        .text("tipo", row.tipo)
        .text("historico", row.historico)
        .text("numero_documento", row.numeroDocumento)
        .day("data_movimento", row.dataMovimento)
        .done();
}

// There is no line break at the end, because the spool's leads part the entries. The amount is
// padded to 14 characters to line up; a longer one is not cut.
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

// The module's messages break their lines with a carriage return, as its message boxes take them.
QString lineBreaksAsNewLines(const QString &text)
{
    // The pair goes first, or each \r\n would become two line breaks: a\r\nb\rc gives three lines.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

void put(FILE *out, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

// The objects of a JSON array, one on a line, and its closing bracket.
template <typename Entries, typename Write>
void jsonEntries(FILE *out, const Entries &entries, Write write)
{
    // The lead is part of each line, so a comma comes before an entry and never after the last
    // one. An empty list closes right after its opening bracket, as [].
    qsizetype count = 0;
    for (const auto &entry : entries) {
        std::string line(count++ == 0 ? JsonFirstLead : JsonLead);
        JsonObject object(line);
        write(object, entry);
        object.done();
        put(out, QByteArray::fromStdString(line));
    }
    put(out, count == 0 ? "]" : "\n    ]");
}

// A member of the report that is an array of objects, after the member before it.
template <typename Entries, typename Write>
void jsonArray(FILE *out, const char *name, const Entries &entries, Write write)
{
    // Begins with the comma that ends the member before it, so it cannot be the first member of
    // the report.
    put(out, QByteArray(",\n    \"") + name + "\": [");
    jsonEntries(out, entries, write);
}

} // namespace

void ImportReport::Spool::flushBuffer()
{
    // With a stream set, the bytes leave at once and need no temporary file. Otherwise the file is
    // opened at the first flush, and later flushes add to it.
    if (m_stream) {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream);
        m_buffer.clear();
        return;
    }
    if (!m_file.isOpen() && !m_file.open())
        throw ModuleError(QStringLiteral("Não foi possível criar um arquivo temporário: %1").arg(m_file.errorString()));
    // A short write counts as a failure, since the report would otherwise lose entries unnoticed.
    // The buffer is emptied only once its bytes have been taken over.
    if (m_file.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
        throw ModuleError(QStringLiteral("Não foi possível gravar o arquivo temporário: %1").arg(m_file.errorString()));
    m_buffer.clear();
}

void ImportReport::Spool::clear()
{
    // An open file is kept at length zero for further rows, and the count of zero makes the report
    // show an empty list.
    m_buffer.clear();
    if (m_file.isOpen())
        m_file.resize(0);
    m_count = 0;
}

void ImportReport::Spool::copyTo(FILE *out)
{
    if (m_file.isOpen()) {
        // Bytes that Qt still buffers have to reach the file before it is read from the start.
        // What m_buffer holds is the newest part, so it is written last.
        m_file.flush();
        m_file.seek(0);
        while (!m_file.atEnd())
            put(out, m_file.read(BufferSize));
    }
    std::fwrite(m_buffer.data(), 1, m_buffer.size(), out);
}

ImportReport::ImportReport(Format format, Commit commit)
    : m_format(format),
      m_commit(commit),
      m_staged(format == Format::Json ? JsonFirstLead : TextFirstLead, format == Format::Json ? JsonLead : TextLead),
      m_inconsistencies(format == Format::Json ? JsonFirstLead : TextFirstLead, format == Format::Json ? JsonLead : TextLead)
{
}

ImportReport::~ImportReport() = default;

void ImportReport::addStaged(const importer::StagingRow &row)
{
    if (m_format == Format::Json)
        m_staged.addWritten([&row](std::string &out) { stagedJson(out, row); });
    else
        m_staged.add(stagedText(row));
}

void ImportReport::addInconsistency(const importer::Inconsistency &row)
{
    if (m_format == Format::Text) {
        m_inconsistencies.add(inconsistencyText(row));
        return;
    }
    // Without a commit the head can go out now, as its "committed" member is sure to be null; with
    // one it must wait for the counts given to print(). From here on the balances and repeated
    // transactions are written, and later changes to them do not reach the JSON. The test of
    // m_headPrinted makes this happen only once.
    if (m_commit == Commit::No && !m_headPrinted) {
        standardOutput().flush();
        printJsonHead(stdout, std::nullopt);
        m_inconsistencies.streamTo(stdout);
    }
    m_inconsistencies.addWritten([&row](std::string &out) { inconsistencyJson(out, row); });
}

void ImportReport::discardStaged()
{
    // Only the staged rows go; inconsistencies may be on standard output already and stay in the
    // report.
    m_staged.clear();
}

void ImportReport::print(const Notices &messages, const std::optional<Written> &written)
{
    standardOutput().flush();
    if (m_format == Format::Json)
        printJson(stdout, messages, written);
    else
        printText(stdout, messages, written);
    std::fflush(stdout);
}

void ImportReport::printJsonHead(FILE *out, const std::optional<Written> &written)
{
    // Keeps printJson from writing the head a second time. The head ends inside the open
    // inconsistencies array, which printJson closes.
    m_headPrinted = true;
    put(out, "{\n    \"balances\": ");
    if (const std::optional<importer::StatedBalances> &balances = m_notes.balances) {
        std::string text;
        JsonObject object(text);
        // An unknown amount keeps its member and shows null, because text() writes null for a null
        // QString. The warnings below become null in the same way.
        const auto money = [&object](std::string_view name, const std::optional<db::Cents> &amount) {
            if (amount)
                object.money(name, *amount);
            else
                object.text(name, QString());
        };
        const std::optional<importer::BalanceChain> &chain = m_notes.chain;
        money("opening", balances->opening);
        object.money("credits", balances->credits).money("debits", balances->debits);
        money("computed_closing", balances->computedClosing());
        money("stated_closing", balances->statedClosing);
        object.text("warning", balances->disagreement().value_or(QString()));
        object.day("previous_day", chain ? chain->previousDay : QDate());
        money("previous_closing", chain ? std::optional<db::Cents>(chain->previousClosing) : std::nullopt);
        object.text("chain_warning", chain && chain->broken() ? chain->warning() : QString()).done();
        put(out, QByteArray::fromStdString(text));
    } else {
        put(out, "null");
    }
    jsonArray(out, "repeated", m_notes.repeated, [](JsonObject &object, const importer::RepeatedTransaction &repeated) {
        object.text("fitid", repeated.id)
            .day("day", repeated.day)
            .money("amount", repeated.amount)
            .text("text", repeated.text)
            .list("lines", repeated.lines)
            .text("warning", repeated.warning());
    });
    put(out, ",\n    \"committed\": ");
    put(out, written ? QByteArray("{\"items\": ") + QByteArray::number(written->items) + ", \"statements\": "
                           + QByteArray::number(written->statements) + '}'
                     : QByteArray("null"));
    put(out, ",\n    \"inconsistencies\": [");
}

void ImportReport::printJson(FILE *out, const Notices &messages,
                             const std::optional<Written> &written)
{
    // This ends an array whose opening bracket is already written, while the next helper writes
    // both ends. The two put their comma after the array; jsonArray puts it before.
    const auto close = [out](Spool &entries, bool last) {
        entries.copyTo(out);
        if (entries.count() > 0)
            put(out, "\n    ");
        put(out, last ? "]\n" : "],\n");
    };
    const auto array = [out, &close](const char *name, Spool &entries, bool last) {
        put(out, QByteArray("    \"") + name + "\": [");
        close(entries, last);
    };
    // When addInconsistency has already sent the head, the spool below adds only the entries it
    // has not yet passed on.
    if (!m_headPrinted)
        printJsonHead(out, written);
    close(m_inconsistencies, false);
    put(out, "    \"overlap\": ");
    // An unset m_overlap gives null and an empty one gives [], so a reader can tell the two apart.
    put(out, m_overlap ? QByteArray("[") : QByteArray("null"));
    if (m_overlap) {
        jsonEntries(out, *m_overlap, [](JsonObject &object, const importer::OverlapDay &day) {
            object.day("day", day.day).boolean("identical", day.identical()).texts("differences", day.differences);
        });
    }
    jsonArray(out, "remembered", m_remembered, [](JsonObject &object, const importer::RememberedCorrection &correction) {
        object.number("bank", correction.bank)
            .text("text", correction.ruleText)
            .text("form", correction.form == importer::MatchForm::Prefix ? QStringLiteral("prefix") : QStringLiteral("exact"))
            .text("corrected", correction.correctedText);
    });
    jsonArray(out, "suggestions", m_suggestions, [](JsonObject &object, const Suggestion &suggestion) {
        object.text("historico", suggestion.historico).text("tipo", suggestion.tipo).text("suggestion", suggestion.known);
    });
    // Joins the two comma styles: the suggestions end without a comma, and the messages array
    // below begins without one.
    put(out, ",\n");
    Spool kept(JsonFirstLead, JsonLead);
    for (const Notice &message : messages)
        kept.addWritten([&message](std::string &out) {
            JsonObject(out).text("kind", QString::fromLatin1(kindName(message.kind))).text("text", lineBreaksAsNewLines(message.text)).done();
        });
    array("messages", kept, false);
    array("staged", m_staged, true);
    put(out, "}\n");
}

void ImportReport::printText(FILE *out, const Notices &messages,
                             const std::optional<Written> &written)
{
    // The spool leaves its last entry without a line break, so one is added here. An empty section
    // is just its title and 0.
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
    for (const Notice &message : messages)
        put(out, (QStringLiteral("  ") + QLatin1String(kindName(message.kind)) + QStringLiteral(": ")
                  + lineBreaksAsNewLines(message.text) + u'\n')
                     .toUtf8());
    if (m_notes.balances)
        put(out, (QStringLiteral("Saldos: ") + m_notes.balances->summary() + u'\n').toUtf8());
    const QStringList warnings = m_notes.warnings();
    // The count is filled in before the warnings are joined on, so a %1 inside a warning stays as
    // written. Two warnings give a line with 2 and then two indented lines.
    if (!warnings.isEmpty())
        put(out, (QStringLiteral("Avisos: %1\n  ").arg(warnings.size()) + warnings.join(QStringLiteral("\n  ")) + u'\n').toUtf8());
    // Unlike the JSON, the text does not tell a missing list from an empty one: both print
    // nothing.
    if (m_overlap && !m_overlap->isEmpty()) {
        put(out, (QStringLiteral("Dias que já têm extrato: %1\n").arg(m_overlap->size())).toUtf8());
        for (const importer::OverlapDay &day : std::as_const(*m_overlap)) {
            put(out, (QStringLiteral("  ") + importer::shortDateText(day.day)
                      + (day.identical() ? QStringLiteral(": igual ao extrato gravado\n") : QStringLiteral(": diferente\n")))
                         .toUtf8());
            for (const QString &difference : day.differences)
                put(out, (QStringLiteral("    ") + difference + u'\n').toUtf8());
        }
    }
    // The three texts go into one call of arg, which fills all places in a single pass; with
    // chained calls, a %2 inside the first text would be replaced too.
    for (const Suggestion &suggestion : std::as_const(m_suggestions))
        put(out, (QStringLiteral("Sugestão: %1 (%2) -> %3\n").arg(suggestion.historico, suggestion.tipo, suggestion.known)).toUtf8());
    for (const importer::RememberedCorrection &correction : std::as_const(m_remembered))
        put(out, (QStringLiteral("Lembrada: %1 \"%2\" (banco %3) -> %4\n")
                      .arg(correction.form == importer::MatchForm::Prefix ? QStringLiteral("começo") : QStringLiteral("texto"),
                           correction.ruleText, QString::number(correction.bank), correction.correctedText))
                     .toUtf8());
    // Without a commit result this line is left out, where the JSON writes null.
    if (written)
        put(out, (QStringLiteral("Gravados: %1 extrato(s), %2 item(ns)\n").arg(written->statements).arg(written->items)).toUtf8());
}

} // namespace cli
