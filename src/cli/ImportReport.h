#pragma once

#include "Notice.h"
#include "DayOverlap.h"
#include "FileNotes.h"
#include "RememberedCorrection.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryFile>
#include <cstdio>
#include <optional>
#include <string>

namespace importer {
struct Inconsistency;
struct StagingRow;
}

namespace cli {

// What `extrato import` prints of a run: the staged lines, the inconsistencies, the messages and what was
// committed, as JSON or as text. Lines and inconsistencies go to spool files as they come, so the report
// holds no more than a buffer of them in memory however large the file. In JSON, a run that does not
// commit has printed all that comes before its inconsistencies once they come (the balances, and no
// commit): they go straight to standard output then.
class ImportReport
{
public:
    enum class Format { Text, Json };
    enum class Commit { No, WhenAllowed };
    struct Written
    {
        int statements = 0;
        int items = 0;
    };

    ImportReport(Format format, Commit commit);
    ~ImportReport();

    ImportReport(const ImportReport &) = delete;
    ImportReport &operator=(const ImportReport &) = delete;

    void addStaged(const importer::StagingRow &row);
    void addInconsistency(const importer::Inconsistency &row);
    // The lines staged so far are not the run's: it ended before its review.
    void discardStaged();
    // What the file says beside its entries (balances, their chain, repeated transactions), as its review shows it.
    void setNotes(const importer::FileNotes &notes) { m_notes = notes; }
    // The file's days that already have a statement, compared with it (nothing: not asked).
    void setOverlap(const QVector<importer::OverlapDay> &overlap) { m_overlap = overlap; }
    // The corrections the commit wrote as rules.
    void setRemembered(const QVector<importer::RememberedCorrection> &remembered) { m_remembered = remembered; }
    // What an unrecognised text most likely means.
    struct Suggestion
    {
        QString historico;
        QString tipo;
        QString known;
    };
    void addSuggestion(const Suggestion &suggestion) { m_suggestions << suggestion; }

    // Writes the whole report to standard output.
    void print(const Notices &messages, const std::optional<Written> &written);

private:
    // Formatted entries, each after its lead (one for the first, another for the rest), kept in a file of
    // their own until the report is printed, or written straight to an output once told to.
    class Spool
    {
    public:
        Spool(std::string firstLead, std::string lead) : m_firstLead(std::move(firstLead)), m_lead(std::move(lead)) {}
        // Adds one entry, which write appends to the string it is given.
        template <class Write>
        void addWritten(Write &&write)
        {
            m_buffer += m_count++ == 0 ? m_firstLead : m_lead;
            write(m_buffer);
            if (m_buffer.size() >= BufferSize)
                flushBuffer();
        }
        void add(const QByteArray &entry)
        {
            addWritten([&entry](std::string &out) { out.append(entry.constData(), size_t(entry.size())); });
        }
        // The entries from now on go to out, not to the file (which must hold none).
        void streamTo(FILE *out) { m_stream = out; }
        void clear();
        int count() const { return m_count; }
        // Writes what the spool holds.
        void copyTo(FILE *out);

    private:
        static constexpr size_t BufferSize = 1 << 20;

        void flushBuffer();

        std::string m_firstLead;
        std::string m_lead;
        QTemporaryFile m_file;
        FILE *m_stream = nullptr;
        std::string m_buffer;
        int m_count = 0;
    };

    // The JSON up to the entries of its inconsistencies.
    void printJsonHead(FILE *out, const std::optional<Written> &written);
    void printJson(FILE *out, const Notices &messages, const std::optional<Written> &written);
    void printText(FILE *out, const Notices &messages, const std::optional<Written> &written);

    Format m_format;
    Commit m_commit;
    bool m_headPrinted = false;
    Spool m_staged;
    Spool m_inconsistencies;
    importer::FileNotes m_notes;
    std::optional<QVector<importer::OverlapDay>> m_overlap;
    QVector<importer::RememberedCorrection> m_remembered;
    QVector<Suggestion> m_suggestions;
};

} // namespace cli
