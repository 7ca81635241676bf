#pragma once

#include "CommandLine.h"
#include "ImportRequest.h"
#include "Notice.h"

#include <QDate>
#include <optional>

namespace db {
class Connection;
}

namespace importer {
class ImportSession;
}

// What the verbs that run an import of a statement file share: the options that name it.
namespace cli {

// --layout: febraban, ofx or txt; nothing for another name.
std::optional<importer::Layout> importLayout(const QString &name);

// --from and --to, both or neither, as DD/MM/AAAA. Nothing when they are wrong (reported as a wrong call).
struct DayRange
{
    QDate from;
    QDate to;
    bool given = false;
};
std::optional<DayRange> dayRange(const Command &command, const Options &options);

// The current account --account names: its key (SEQUENCIAL_CONTA_CORRENTE), or its number and check
// digit as extrato show lists them ("54321-0") when they name one account. Fills the request's account
// the way the statement browser shows it; otherwise gives what is wrong (a wrong call: the name fits no
// account or several).
std::optional<QString> takeAccount(const QString &name, db::Connection &connection, importer::ImportRequest &request);

// The name a message is printed with; the one plain message reports a failed commit.
const char *kindName(MessageKind kind);

// Leaves a review as the dialog's user does who answers Yes to its question, which joins the messages.
void leaveReview(importer::ImportSession &session, Notices &messages);

} // namespace cli
