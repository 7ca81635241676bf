// extrato-replay-bench: a year of one account's monthly OFX files imported by a simulated clerk, to see how much
// easier each month gets. The bank's texts are mixed as in real exports: recurring fees and transfers, recurring
// texts with a varying tail (a payee's name, a transfer's digits), the larger part, and a few one-off texts. The
// starting rules know about half of the lines. Each month the clerk corrects every red line to the known text it
// means, through the same core calls as the review (the correction, the remembering with the beginning the review
// proposes first), and commits.
//
// Per month: the lines, those that needed a correction, the suggestions right at the first try, the lines a rule
// recognised wrongly (must be none) and the rules remembered. Goal: from month 2 on, at most a tenth of month 1's
// corrections, and no line recognised wrongly; the run ends with 1 while a goal is unmet.

#include "Connection.h"
#include "DataBaseName.h"
#include "ErpDatabase.h"
#include "ImportRequest.h"
#include "ImportSequence.h"
#include "ImportSession.h"
#include "ModuleError.h"
#include "RememberedCorrection.h"
#include "StagingRow.h"
#include "StatementFileGenerator.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <set>

using namespace importer;

namespace {

constexpr int Months = 12;
constexpr int LinesPerMonth = 160;
constexpr int Bank = StatementFileGenerator::Bank;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A kind of line of the account's files: how the bank writes it, the known text it means (the text of a rule of the
// bank) and the history its rule gives. The tail is what varies from line to line.
enum class Tail { None, Name, Digits, NameAndDigits, OneOff };

struct Family
{
    const char *bankText;
    Tail tail;
    bool credit;
    const char *known;   // the rule's text
    int knownForm;       // 0 exact, 1 prefix
    int history;         // of the rule, for the line's direction
    int weight;          // lines in a hundred
};

// About half of the lines are known to the starting rules (their bank text is their rule's text or begins with
// it); the larger part of the rest carries a varying tail.
const Family Families[] = {
    {"TARIFA BANCARIA", Tail::None, false, "TARIFA BANCARIA", 0, 12, 6},
    {"IOF", Tail::None, false, "IOF", 0, 14, 4},
    {"PIX ENVIADO", Tail::Name, false, "PIX ENVIADO", 1, 16, 14},
    {"DEPOSITO DINHEIRO", Tail::None, true, "DEPOSITO DINHEIRO", 0, 21, 6},
    {"TRANSF ENTRE CONTAS", Tail::None, true, "TRANSF ENTRE CONTAS", 0, 23, 5},
    {"COBRANCA LIQUIDADA", Tail::Digits, true, "COBRANCA LIQUIDADA", 1, 25, 10},
    {"TAR PACOTE SERVICOS", Tail::Digits, false, "TARIFA BANCARIA", 0, 12, 4},
    {"SISPAG FORNECEDOR", Tail::Name, false, "SISPAG FORNECEDORES", 1, 18, 14},
    {"TED", Tail::NameAndDigits, true, "TED RECEBIDA", 1, 27, 10},
    {"PIX TRANSF", Tail::Name, true, "PIX RECEBIDO", 1, 29, 12},
    {"PAGTO BOLETO", Tail::Digits, false, "PAGAMENTO BOLETO", 0, 20, 8},
    {"REND APLIC AUTOMATICA", Tail::None, true, "RENDIMENTO APLICACAO", 0, 31, 2},
    {"ESTORNO", Tail::OneOff, true, "ESTORNO LANCAMENTO", 0, 33, 1},
};
const char *const Names[] = {"ACME LTDA", "BETA COMERCIO", "JOAO SILVA", "MARIA SOUZA", "GAMA SERVICOS", "DELTA ME",
                             "ANA LIMA", "PEDRO ROCHA", "OMEGA TRANSPORTES", "SIGMA PAPEIS"};
const char *const OneOffWords[] = {"TARIFA INDEVIDA", "CHEQUE DEVOLVIDO", "DEBITO DUPLICADO", "COMPRA CANCELADA"};

// A well-mixed number of the index and a salt (splitmix64), so that every run replays the same year.
quint64 mixed(quint64 index, quint64 salt)
{
    quint64 z = index * 0x9e3779b97f4a7c15ULL + salt;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

const Family &familyOf(quint64 line)
{
    int total = 0;
    for (const Family &family : Families)
        total += family.weight;
    int pick = int(mixed(line, 1) % quint64(total));
    for (const Family &family : Families) {
        if (pick < family.weight)
            return family;
        pick -= family.weight;
    }
    return Families[0];
}

QString bankTextOf(const Family &family, quint64 line, int month)
{
    // payees come and go: most of a month's names were seen before, a new one now and then
    const char *name = Names[mixed(line, 2) % std::min<quint64>(std::size(Names), quint64(4 + month / 2))];
    const QString digits = QString::number(mixed(line, 3) % 90000 + 10000);
    const QString text = QString::fromLatin1(family.bankText);
    switch (family.tail) {
    case Tail::None:
        return text;
    case Tail::Name:
        return text + u' ' + QLatin1String(name);
    case Tail::Digits:
        return text + u' ' + digits;
    case Tail::NameAndDigits:
        return text + u' ' + QString::number(237 + mixed(line, 4) % 3) + u'.' + digits + u'.' + QLatin1String(name);
    case Tail::OneOff:
        return text + u' ' + QLatin1String(OneOffWords[mixed(line, 5) % std::size(OneOffWords)]) + u' ' + digits;
    }
    return text;
}

// The month's file, and the family of each of its texts.
QByteArray monthFile(int month, QHash<QString, const Family *> &familyOfText)
{
    QByteArray file = "OFXHEADER:100\nDATA:OFXSGML\nENCODING:UTF-8\n<OFX>\n<STMTRS>\n<BANKACCTFROM>\n<BANKID>341\n<ACCTID>54321-0\n"
                      "</BANKACCTFROM>\n<BANKTRANLIST>\n";
    const QDate first(2025, month, 1);
    for (int i = 0; i < LinesPerMonth; ++i) {
        const quint64 line = quint64(month) * 1000 + quint64(i);
        const Family &family = familyOf(line);
        const QString text = bankTextOf(family, line, month);
        familyOfText.insert(text, &family);
        const QDate day = first.addDays(qint64(i) * first.daysInMonth() / LinesPerMonth);
        const QByteArray amount = QByteArray::number(qint64(mixed(line, 6) % 500000 + 100)) + "00";
        file += "<STMTTRN>\n<TRNTYPE>" + QByteArray(family.credit ? "CREDIT" : "DEBIT") + "\n<DTPOSTED>"
                + day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\n<TRNAMT>" + (family.credit ? "" : "-")
                + amount.left(amount.size() - 2) + '.' + amount.right(2) + "\n<FITID>" + QByteArray::number(line) + "\n<MEMO>"
                + text.toUtf8() + "\n</STMTTRN>\n";
    }
    return file + "</BANKTRANLIST>\n</STMTRS>\n</OFX>\n";
}

// The account of the generated files with a history for every family's rule and the starting rules.
QStringList registers()
{
    QStringList statements = StatementFileGenerator::registerSql(StatementFileGenerator::Layout::FebrabanNoRule);
    std::set<QString> rules;
    for (const Family &family : Families) {
        statements << QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, "
                                     "CODIGO_ESPECIE_MOVIMENTO) SELECT %1, '%2', '%3' FROM DUAL WHERE NOT EXISTS "
                                     "(SELECT 1 FROM VERTA_FIN.HISTORICO_BANCARIO WHERE CODIGO_HISTORICO_BANCARIO = %1)")
                          .arg(family.history)
                          .arg(QLatin1String(family.known), family.credit ? QStringLiteral("CRE") : QStringLiteral("DEB"));
        if (!rules.insert(QLatin1String(family.known)).second)
            continue;
        statements << QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO (CODIGO_BANCO, HISTORICO_CORRESPONDENTE, "
                                     "FORMA_BUSCA_HIST_BANCARIO, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB) "
                                     "VALUES (%1, '%2', %3, %4, %5)")
                          .arg(Bank)
                          .arg(QLatin1String(family.known))
                          .arg(family.knownForm)
                          .arg(family.credit ? QString::number(family.history) : QStringLiteral("NULL"),
                               family.credit ? QStringLiteral("NULL") : QString::number(family.history));
    }
    return statements;
}

struct MonthFigures
{
    int lines = 0;
    int corrected = 0;
    int suggestedRight = 0;
    int recognisedWrongly = 0;
    int remembered = 0;
};

// Counts what the rules recognised wrongly as the check reads the staged rows.
class RecognitionCheck : public StagedRowObserver
{
public:
    explicit RecognitionCheck(const QHash<QString, const Family *> &families) : m_families(families) {}

    void staged(const StagingRow &row) override
    {
        ++lines;
        const Family *family = m_families.value(row.historico.trimmed());
        if (!row.codigoHistoricoBancario.isNull() && (!family || row.codigoHistoricoBancario.toInt() != family->history))
            ++wrong;
    }

    int lines = 0;
    int wrong = 0;

private:
    const QHash<QString, const Family *> &m_families;
};

// The clerk's month: every red line corrected to the known text it means, each corrected text remembered with the
// beginning the review proposes first (or whole), then the commit.
MonthFigures replayMonth(int month, const QString &folder)
{
    QHash<QString, const Family *> families;
    const QString path = folder + QStringLiteral("/extrato-%1.ofx").arg(month, 2, 10, QLatin1Char('0'));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(monthFile(month, families)) < 0)
            throw ModuleError(QStringLiteral("Não foi possível gravar %1").arg(path));
    }
    ImportRequest request;
    request.filePath = path;
    request.layout = Layout::Ofx;
    request.sequencialContaCorrente = 1;
    request.sequencialAgencia = 1;
    request.bankCode = QString::number(Bank);
    RecognitionCheck recognition(families);
    RunResult run = runImport(request, nullptr, &recognition);
    if (!run.session)
        throw ModuleError(QStringLiteral("O mês %1 não chegou à revisão: %2").arg(month).arg(run.notice ? run.notice->text : QString()));
    ImportSession &session = *run.session;

    MonthFigures figures;
    figures.lines = recognition.lines;
    figures.recognisedWrongly = recognition.wrong;
    QHash<QString, QStringList> correctedTo; // the texts of the file corrected to each known text
    for (const StagedDay &day : session.stagedDays()) {
        for (const StagedLine &line : session.linesOf(day.data)) {
            if (line.inconsistencia == u'N')
                continue;
            const Family *family = families.value(line.historico.trimmed());
            if (!family)
                throw ModuleError(QStringLiteral("Texto desconhecido do gerador: %1").arg(line.historico));
            const QString known = QString::fromLatin1(family->known);
            ++figures.corrected;
            if (session.suggestion(line.historico, line.tipo.front()) == known)
                ++figures.suggestedRight;
            session.correctHistory(line, known);
            correctedTo[known] << line.historico.trimmed().toUpper();
        }
    }
    for (auto target = correctedTo.cbegin(); target != correctedTo.cend(); ++target) {
        for (const QString &text : std::set<QString>(target->cbegin(), target->cend())) {
            QStringList tries = proposedPrefixes(text, *target);
            tries << QString(); // the whole text, last
            for (const QString &beginning : std::as_const(tries)) {
                const RememberedCorrection correction{Bank, text, target.key(), beginning.isEmpty() ? text : beginning,
                                                      beginning.isEmpty() ? MatchForm::Exact : MatchForm::Prefix};
                if (!session.remember(correction))
                    break;
            }
        }
    }
    const ImportSession::CommitResult committed = session.commit();
    if (committed.outcome != ImportSession::CommitOutcome::Committed)
        throw ModuleError(QStringLiteral("O mês %1 não foi gravado: %2").arg(month).arg(committed.notice ? committed.notice->text : QString()));
    figures.remembered = int(session.remembered().size());
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const erp::DatabaseUrl url = erp::DatabaseUrl::parse(QStringLiteral("sqlite:") + folder.path() + QStringLiteral("/erp"));
    try {
        QSqlDatabase session = erp::openSession(url, QStringLiteral("replay"), erp::SessionMode::CreateIfMissing);
        erp::createSchema(session, QStringLiteral("bench"));
        for (const QString &sql : registers()) {
            QSqlQuery statement(session);
            if (!statement.exec(sql))
                throw ModuleError(sql);
        }
        db::Connection connection(db::DataBaseName);
        connection.attach(session);

        out() << "Um ano de extratos mensais de uma conta (" << LinesPerMonth << " lançamentos por mês), corrigidos por um "
              << "operador simulado\n\n"
              << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                     .arg(QStringLiteral("mês"), 4)
                     .arg(QStringLiteral("lançamentos"), 12)
                     .arg(QStringLiteral("corrigidos"), 11)
                     .arg(QStringLiteral("sugestão certa"), 15)
                     .arg(QStringLiteral("reconhecidos errado"), 20)
                     .arg(QStringLiteral("regras lembradas"), 17);
        std::vector<MonthFigures> year;
        for (int month = 1; month <= Months; ++month) {
            const MonthFigures figures = replayMonth(month, folder.path());
            year.push_back(figures);
            out() << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                         .arg(month, 4)
                         .arg(figures.lines, 12)
                         .arg(figures.corrected, 11)
                         .arg(QStringLiteral("%1 de %2").arg(figures.suggestedRight).arg(figures.corrected), 15)
                         .arg(figures.recognisedWrongly, 20)
                         .arg(figures.remembered, 17);
            out().flush();
        }
        connection.detach();

        int corrected = 0;
        int right = 0;
        bool met = true;
        for (size_t month = 0; month < year.size(); ++month) {
            corrected += year[month].corrected;
            right += year[month].suggestedRight;
            met = met && year[month].recognisedWrongly == 0 && (month == 0 || year[month].corrected * 10 <= year[0].corrected);
        }
        out() << QStringLiteral("\nSugestões certas na primeira tentativa: %1 de %2 (%3%)\n")
                     .arg(right)
                     .arg(corrected)
                     .arg(corrected ? 100 * right / corrected : 0)
              << QStringLiteral("Meta: do mês 2 em diante, no máximo um décimo das correções do mês 1 (%1), e nenhum "
                                "lançamento reconhecido errado: %2\n")
                     .arg(year[0].corrected / 10)
                     .arg(met ? QStringLiteral("atingida") : QStringLiteral("NÃO atingida"));
        return met ? 0 : 1;
    } catch (const ModuleError &error) {
        out() << "extrato-replay-bench: " << error.message() << '\n';
        return 1;
    }
}
