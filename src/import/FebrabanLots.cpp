/*
 * Follows the records of a file as a small state machine and keeps the first thing that does not
 * add up. take has to receive every record in file order; it opens and closes lots and files, and
 * compares each trailer with what was counted since the matching header. m_lotLine is both the
 * line where the current lot starts and, when 0, the sign that none is open. problem() is meant
 * for after the last record, since a lot or file still open counts as cut short.
 */
#include "FebrabanLots.h"

#include "StatedBalances.h"

namespace importer {

namespace {

constexpr FixedField Amount{"valor", 151, 18};
constexpr FixedField EntryType{"tipo", 169, 1};
constexpr FixedField LotRecordCount{"quantidade de registros do lote", 171, 6};
constexpr FixedField DebitSum{"total de débitos", 177, 18};
constexpr FixedField CreditSum{"total de créditos", 195, 18};
constexpr FixedField FileLotCount{"quantidade de lotes do arquivo", 18, 6};
constexpr FixedField FileRecordCount{"quantidade de registros do arquivo", 24, 6};

constexpr QChar FileHeader = u'0';
constexpr QChar LotHeader = u'1';
constexpr QChar Detail = u'3';
constexpr QChar LotTrailer = u'5';
constexpr QChar FileTrailer = u'9';

// Only a count of 1 takes the singular; 0 takes the plural.
QString plural(qint64 count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

} // namespace

void FebrabanLots::take(const FixedWidthRecord &record, QChar type)
{
    m_lastLine = record.lineNumber();
    if (type == FileHeader) {
        fileHeader(record.lineNumber());
        // fileHeader sets the count to 0, so the header has to be counted after it and not before.
        ++m_fileRecords;
        return;
    }
    // Any record other than a file header opens the file, even one that follows a file trailer;
    // problem() then reports the missing trailer.
    m_fileOpen = true;
    // Counted before closeFile compares, because the file trailer counts itself: a file header, a
    // lot of 5 records and the file trailer make 7.
    ++m_fileRecords;
    if (type == FileTrailer) {
        closeFile(record);
        return;
    }
    // A record that arrives with no lot open starts one even if it is not a lot header, so its
    // records are still counted and a trailer is still expected.
    if (type == LotHeader || m_lotLine == 0) {
        if (type == LotHeader && m_lotLine != 0)
            note(QStringLiteral("O lote que começa na linha %1 não tem trailer de lote (registro tipo 5) antes do lote seguinte, "
                                "na linha %2.")
                     .arg(m_lotLine)
                     .arg(record.lineNumber()));
        openLot(record.lineNumber());
    }
    // The lot's header and trailer count too: a header, 3 details and a trailer make 5.
    ++m_lotRecords;
    if (type == Detail) {
        const std::optional<Cents> amount = record.centsIfAny(Amount);
        // One unreadable amount makes the sums unknown until the next lot opens; comparing an
        // incomplete sum would blame the trailer for an error in a detail.
        m_lotSumsKnown = m_lotSumsKnown && amount;
        if (amount && record.character(EntryType) == u'D')
            m_lotDebits += *amount;
        else if (amount && record.character(EntryType) == u'C')
            m_lotCredits += *amount;
    } else if (type == LotTrailer) {
        closeLot(record);
    }
}

std::optional<QString> FebrabanLots::problem() const
{
    // A disagreement already noted comes before the missing trailers, being earlier in the file.
    if (m_problem)
        return m_problem;
    // An open lot implies an open file, so the lot is tested first to give the more precise
    // message.
    if (m_lotLine != 0)
        return QStringLiteral("O arquivo termina na linha %1 sem o trailer do lote que começa na linha %2 "
                              "(registro tipo 5): o arquivo está incompleto.")
            .arg(m_lastLine)
            .arg(m_lotLine);
    if (m_fileOpen)
        return QStringLiteral("O arquivo termina na linha %1 sem o trailer do arquivo (registro tipo 9): o arquivo está "
                              "incompleto.")
            .arg(m_lastLine);
    return std::nullopt;
}

void FebrabanLots::fileHeader(int line)
{
    // Files may follow one another, so a header is a problem only if the file before it was not
    // closed. An open lot is reported instead of the open file, not in addition.
    if (m_lotLine != 0)
        note(QStringLiteral("O lote que começa na linha %1 não tem trailer de lote (registro tipo 5) antes do header de "
                            "arquivo da linha %2.")
                 .arg(m_lotLine)
                 .arg(line));
    else if (m_fileOpen)
        note(QStringLiteral("O arquivo não tem trailer de arquivo (registro tipo 9) antes do header de arquivo da linha %1.")
                 .arg(line));
    m_fileRecords = 0;
    m_fileLots = 0;
    m_fileOpen = true;
    m_lotLine = 0;
}

void FebrabanLots::openLot(int line)
{
    m_lotLine = line;
    m_lotRecords = 0;
    m_lotDebits = m_lotCredits = Cents();
    m_lotSumsKnown = true;
}

void FebrabanLots::closeLot(const FixedWidthRecord &record)
{
    const int line = record.lineNumber();
    // A blank count is accepted as not stated, but the two sums below are required: cents throws
    // ModuleError when they are blank or not digits.
    if (!record.isBlank(LotRecordCount)) {
        const qint64 counted = record.integer(LotRecordCount);
        if (counted != m_lotRecords)
            note(QStringLiteral("O trailer do lote na linha %1 conta %2, mas o lote (linhas %3 a %1) tem %4.")
                     .arg(line)
                     .arg(plural(counted, "registro", "registros"))
                     .arg(m_lotLine)
                     .arg(m_lotRecords));
    }
    const Cents debits = record.cents(DebitSum);
    const Cents credits = record.cents(CreditSum);
    if (m_lotSumsKnown && debits != m_lotDebits)
        note(QStringLiteral("O trailer do lote na linha %1 soma %2 em débitos, mas os lançamentos do lote somam %3.")
                 .arg(line)
                 .arg(amountText(debits), amountText(m_lotDebits)));
    if (m_lotSumsKnown && credits != m_lotCredits)
        note(QStringLiteral("O trailer do lote na linha %1 soma %2 em créditos, mas os lançamentos do lote somam %3.")
                 .arg(line)
                 .arg(amountText(credits), amountText(m_lotCredits)));
    ++m_fileLots;
    // Marks the lot as closed: the next record opens another, unless it is a file header or
    // trailer.
    m_lotLine = 0;
}

void FebrabanLots::closeFile(const FixedWidthRecord &record)
{
    const int line = record.lineNumber();
    if (m_lotLine != 0)
        note(QStringLiteral("O lote que começa na linha %1 não tem trailer de lote (registro tipo 5) antes do trailer do "
                            "arquivo, na linha %2.")
                 .arg(m_lotLine)
                 .arg(line));
    // Pairs each count of the trailer with the number held, so that both go through the same
    // comparison and message.
    const struct
    {
        const FixedField &field;
        const char *one;
        const char *many;
        qint64 held;
    } counts[] = {{FileLotCount, "lote", "lotes", m_fileLots}, {FileRecordCount, "registro", "registros", m_fileRecords}};
    for (const auto &count : counts) {
        if (record.isBlank(count.field))
            continue;
        const qint64 counted = record.integer(count.field);
        if (counted != count.held)
            note(QStringLiteral("O trailer do arquivo na linha %1 conta %2, mas o arquivo tem %3.")
                     .arg(line)
                     .arg(plural(counted, count.one, count.many))
                     .arg(count.held));
    }
    // With both marks cleared, problem() no longer sees a cut file; a lot left open was noted
    // above and must not be reported as running to the end.
    m_fileOpen = false;
    m_lotLine = 0;
}

void FebrabanLots::note(const QString &problem)
{
    // Later disagreements are often consequences of the first, so only the first is kept.
    if (!m_problem)
        m_problem = problem;
}

} // namespace importer
