#pragma once

#include "Notice.h"
#include "StatedBalances.h"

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
// holds no more than a buffer of them in memory however large the file.
class ImportReport
{
public:
    enum class Format { Text, Json };
    struct Written
    {
        int statements = 0;
        int items = 0;
    };

    explicit ImportReport(Format format);
    ~ImportReport();

    ImportReport(const ImportReport &) = delete;
    ImportReport &operator=(const ImportReport &) = delete;

    void addStaged(const importer::StagingRow &row);
    void addInconsistency(const importer::Inconsistency &row);
    // The lines staged so far are not the run's: it ended before its review.
    void discardStaged();
    // The balances the file states, as its review shows them.
    void setBalances(const std::optional<importer::StatedBalances> &balances) { m_balances = balances; }

    // Writes the whole report to standard output.
    void print(const Notices &messages, const std::optional<Written> &written);

private:
    // Formatted entries, joined by a separator, kept in a file of their own until the report is printed.
    class Spool
    {
    public:
        explicit Spool(std::string separator) : m_separator(std::move(separator)) {}
        // Adds one entry, which write appends to the string it is given.
        template <class Write>
        void addWritten(Write &&write)
        {
            if (m_count++ > 0)
                m_buffer += m_separator;
            write(m_buffer);
            if (m_buffer.size() >= BufferSize)
                flushBuffer();
        }
        void add(const QByteArray &entry)
        {
            addWritten([&entry](std::string &out) { out.append(entry.constData(), size_t(entry.size())); });
        }
        void clear();
        int count() const { return m_count; }
        void copyTo(FILE *out);

    private:
        static constexpr size_t BufferSize = 1 << 20;

        void flushBuffer();

        std::string m_separator;
        QTemporaryFile m_file;
        std::string m_buffer;
        int m_count = 0;
    };

    void printJson(FILE *out, const Notices &messages, const std::optional<Written> &written);
    void printText(FILE *out, const Notices &messages, const std::optional<Written> &written);

    Format m_format;
    Spool m_staged;
    Spool m_inconsistencies;
    std::optional<importer::StatedBalances> m_balances;
};

} // namespace cli
