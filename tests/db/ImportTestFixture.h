#pragma once

#include "ImportPrinters.h"
#include "ImportRequest.h"
#include "ImportSequence.h"
#include "ImportSession.h"
#include "TestDatabase.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

// Small builders for the import tests: fixed-width lines with fields placed at their columns,
// the registers an import resolves against, and a review hand-over that runs a test's steps.
namespace importtest {

// A fixed-width line, blank-filled; fields are placed at 1-based columns.
class FixedLine
{
public:
    explicit FixedLine(int width) : m_text(width, u' ') {}

    FixedLine &text(int firstColumn, const QString &value);
    // A zero-filled number of the given width.
    FixedLine &number(int firstColumn, int width, qint64 value);

    QString toString() const { return m_text; }
    operator QString() const { return m_text; }

private:
    QString m_text;
};

// Which reader's description and document columns a Febraban detail fills.
enum class FebrabanVariant { Bradesco, Sofisa, Generic };

struct FebrabanEntry
{
    int bank = 341;
    int agency = 1234;
    QString agencyDigit = QStringLiteral("5");
    qint64 account = 54321;
    QString accountDigit = QStringLiteral("0");
    QDate date = QDate(2024, 5, 6);
    qint64 cents = 0;
    QString type = QStringLiteral("C");
    QString description;
    QString document;
};

QString febrabanFileHeader();
QString febrabanLotHeader(qint64 balanceCents, QChar sign);
QString febrabanDetail(const FebrabanEntry &entry, FebrabanVariant variant);
QString febrabanLotTrailer(qint64 debitCents, qint64 creditCents, std::optional<int> records = std::nullopt);
QString febrabanFileTrailer(int lots, int records);
// A whole Febraban file of the records given, closed as a bank closes it: unless a lot trailer ends the records, the
// last lot gets one that counts its records and sums its details (an amount that is not a number adds nothing), and
// the file gets its trailer with its counts.
QByteArray febrabanFile(const QStringList &records);

struct TxtEntry
{
    int bank = 341;
    int agency = 123;
    QString agencyDigit = QStringLiteral("5");
    qint64 account = 54321;
    QString accountDigit = QStringLiteral("0");
    int code = 200;
    QString description;
    QString document = QStringLiteral("000000");
    QString alternativeDocument = QStringLiteral("000000");
    QDate date = QDate(2024, 5, 6);
    qint64 cents = 0;
};

QString txtBalance(qint64 balanceCents, QChar sign);
QString txtEntry(const TxtEntry &entry);

struct OfxTransaction
{
    QString type;
    QDate date;
    QString amount;          // as the file writes it
    QString fitid;
    QString checknum;        // empty: the block has no check number
    QString memo;
};
// An OFX statement with closing tags.
QByteArray ofxStatement(const QString &bankId, const QString &accountId, const QList<OfxTransaction> &transactions);

// Lines joined with CR LF, ending with one.
QByteArray fileOf(const QStringList &lines);
// The lines of a text file (CR LF or LF line ends) read as UTF-8; none when it cannot be read.
QStringList linesOfFile(const QString &path);

// How a run ended once its review closed, as the import dialog sees it.
enum class Ended { InputRefused, Stopped, Cancelled, Reviewed, Committed };

// An import run as the import dialog drives it: the run, then the test's steps on the staged session in place of the
// review screen. The session stays for the test to look at what it staged, and rolls back what it still holds when
// the run goes (or the test ends the import).
struct ReviewedRun
{
    Ended ended = Ended::Stopped;
    QStringList messages; // the run's own, before any review
    int reviews = 0;
    std::unique_ptr<importer::ImportSession> session;
};
using ReviewSteps = std::function<void(importer::ImportSession &)>;
ReviewedRun runToReview(const importer::ImportRequest &request, const ReviewSteps &steps = {},
                        importer::ImportProgress *progress = nullptr);

// The text of what a step told, or an empty text when it told nothing.
QString told(const std::optional<Notice> &notice);

// The registers of one account: bank 341, agency 1234-5 (key 10), account 54321-0 (key 100),
// movement kinds DEB (D), CRE (C), CHE (D), CH (D), and helpers for histories and rules.
class ImportTest : public testsupport::DatabaseTest
{
protected:
    static constexpr int Account = 100;
    static constexpr int Agency = 10;

    void SetUp() override;

    // Ends what a run left open. Registers must be added outside the import's transaction: the next
    // run rolls back whatever is open, as it does in the product.
    void endImport();

    void addBank(int code);
    void addAgency(int key, int bank, const QString &code, const QVariant &digit);
    void addAccount(int key, int agency, const QString &number, const QVariant &digit);
    void addKind(const QString &code, const QVariant &type);
    void addHistory(int code, const QVariant &kind, const QVariant &empenho = QVariant(),
                    const QVariant &objetoCusto = QVariant());
    // A correspondence rule of the bank: form 0 exact, 1 prefix.
    void addRule(int bank, const QString &text, int form, const QVariant &creditHistory, const QVariant &debitHistory,
                 const QVariant &atualiza = QVariant());
    // An existing statement of the account on a day, with its status.
    void addStatement(int id, int account, const QDate &day, const QString &situacao);

    QString writeFile(const QString &name, const QByteArray &content);
    importer::ImportRequest request(const QString &path, importer::Layout layout, const QString &bankCode = QStringLiteral("341"));

    int count(const QString &table, const QString &condition = QString());
    // The staged entries, one text per row ("banco|agencia|digito|conta|digito|dia|valor|tipo|historico|documento|
    // saldo|debito|credito", amounts with two decimals, nulls as <null>), in the order of day, document (none first), amount.
    QStringList stagedRows();
    // The inconsistency rows ("tipo|erro|solucao|historico|documento|dia"), sorted.
    QStringList inconsistencyRows();
    QStringList column(const QString &sql);

    QTemporaryDir files;

private:
    void registering();
};

} // namespace importtest
