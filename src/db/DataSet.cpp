/*
 * Reads a query's whole result into memory, closes the query, and lets callers walk, edit and save
 * the rows from there. An edit lives in one buffer for the current row; post() either writes it at
 * once through the UpdateSql or, with cached updates, moves it into the row and marks the row as
 * changed. Cached changes are sent by applyUpdates(), become the new original values in
 * commitUpdates(), and are undone by cancelUpdates(). Moving to another row first posts or drops
 * the edit in progress. Before handlers run ahead of the change they guard and stop it by
 * throwing, so state is altered after them.
 */
#include "DataSet.h"

#include "Connection.h"
#include "DataBaseName.h"
#include "ModuleError.h"
#include "Query.h"
#include "SqlText.h"

#include <QtDebug>
#include <algorithm>

namespace db {

namespace {

// A column whose values mix whole and fractional numbers holds fractional numbers (SQLite keeps
// 10.00 as the integer 10).
FieldType widened(FieldType known, FieldType seen)
{
    // The first type seen fills an unknown column. After that only Integer followed by Float
    // changes it: 10 and then 10.5 gives Float, while Float followed by Integer stays Float. Any
    // other mix keeps the type already known.
    if (known == FieldType::Unknown)
        return seen;
    if (known == FieldType::Integer && seen == FieldType::Float)
        return FieldType::Float;
    return known;
}

[[noreturn]] void invalidValue(const QString &text, const QString &field)
{
    throw ModuleError(QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(text, field));
}

} // namespace

// the name is spelt here, not kept in a static: data sets are made while the module loads, before
// this file's statics may exist
DataSet::DataSet(QObject *parent) : DataSet(DataBaseName, parent) {}

DataSet::DataSet(const QString &connectionName, QObject *parent) : QObject(parent), m_connectionName(connectionName) {}

DataSet::~DataSet() = default;

// Closes first, since the rows in memory came from the old connection; if a handler refuses the
// close, the exception leaves the old name in place. The query made for the old connection is
// replaced in open(), which compares the connection objects.
void DataSet::setConnectionName(const QString &name)
{
    if (name.compare(m_connectionName, Qt::CaseInsensitive) == 0)
        return;
    close();
    m_connectionName = name;
}

// The name is looked up on each call and no reference is kept, so the data set can be created
// before its connection is registered.
Connection &DataSet::connection() const
{
    return Connection::byName(m_connectionName);
}

// A refused close throws before the text changes. A query that already exists is given the new
// text here, because open() sets the text only on a query it has just created.
void DataSet::setSql(const QStringList &lines)
{
    close();
    m_sql = lines;
    if (m_query)
        m_query->setSql(lines);
}

void DataSet::setSql(const QString &text)
{
    setSql(text.split(u'\n'));
}

QStringList DataSet::parameterNames() const
{
    return parseNamedParameters(m_sql.join(u'\n')).names;
}

// Names are stored in upper case so that lookups ignore case. A value reaches the query at the
// next open(); rows already read do not change.
void DataSet::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

QVariant DataSet::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void DataSet::setUpdateSql(UpdateSql *updateSql)
{
    m_updateSql = updateSql;
}

// Without cached updates post() writes straight to the database and never looks at a row's status,
// so changes still pending must be committed or cancelled before the mode is turned off.
void DataSet::setCachedUpdates(bool on)
{
    if (!on && updatesPending())
        throw ModuleError(QStringLiteral("Há atualizações pendentes no conjunto de dados."));
    m_cachedUpdates = on;
}

void DataSet::open()
{
    if (isOpen())
        return;
    askBefore(BeforeEvent::Open);

    Connection &connection = this->connection();
    // The query is kept between openings and rebuilt only when the name now leads to another
    // connection object. The old signal is disconnected first, otherwise the closing of the former
    // connection would discard the new query and close this data set.
    if (!m_query || m_queryConnection != &connection) {
        if (m_queryConnection)
            disconnect(m_queryConnection, &Connection::beforeClose, this, &DataSet::onConnectionClosing);
        m_query = std::make_unique<Query>(connection);
        m_query->setSql(m_sql);
        m_queryConnection = &connection;
        connect(&connection, &Connection::beforeClose, this, &DataSet::onConnectionClosing);
    }
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        m_query->setParam(it.key(), it.value());

    // Everything is read into locals first. If the query fails halfway, the members are untouched
    // and the data set stays closed.
    QStringList names;
    QVector<FieldType> declared;
    QVector<FieldType> types;
    std::vector<RowPointer> rows;
    try {
        m_query->open();
        for (int i = 0; i < m_query->fieldCount(); ++i) {
            names << m_query->fieldName(i);
            declared << declaredType(names.last(), m_query->fieldScale(i));
        }
        // A type comes from the first source that knows it: the declared one, then the column's
        // type id, then the values. Values of declared columns are converted to that type; in the
        // others each value may still widen the type, so it is final only after the last row.
        types = declared;
        for (int i = 0; i < types.size(); ++i)
            if (types.at(i) == FieldType::Unknown)
                types[i] = typeOfTypeId(m_query->declaredTypeId(i));
        for (; !m_query->eof(); m_query->next()) {
            auto row = std::make_unique<Row>();
            row->original = m_query->row();
            for (int i = 0; i < types.size(); ++i) {
                if (declared.at(i) != FieldType::Unknown)
                    row->original[i] = asDeclared(declared.at(i), row->original.at(i));
                else
                    types[i] = widened(types[i], typeOfValue(row->original.at(i)));
            }
            row->current = row->original;
            // The place in the result, which cancelUpdates() sorts by to put deleted rows back
            // where they were.
            row->readOrder = int(rows.size());
            rows.push_back(std::move(row));
        }
        m_query->close();
    } catch (...) {
        m_query->close();
        throw;
    }

    Q_EMIT rowsAboutToBeReset();
    m_fieldNames = names;
    // Filled from the last column to the first because a later insert replaces an earlier one:
    // with columns ID, NAME, ID the key ID gets 2 and then 0.
    m_fieldIndex.clear();
    for (int i = int(names.size()) - 1; i >= 0; --i)
        m_fieldIndex.insert(names.at(i).toUpper(), i); // the first of equal names wins
    m_fieldTypes = types;
    m_rows = std::move(rows);
    m_deletedRows.clear();
    m_state = State::Browse;
    // An empty result has position -1 and is at its beginning and its end at once, so a loop that
    // runs until the end does not start.
    setPosition(isEmpty() ? -1 : 0, true, isEmpty());
    Q_EMIT rowsReset();

    Q_EMIT afterOpen();
    if (!isEmpty())
        Q_EMIT afterScroll();
}

// The handler is asked while everything is still in place, so a refusal keeps the data set open.
// Once it agrees, an edit in progress and any cached changes are dropped without being written.
void DataSet::close()
{
    if (!isOpen())
        return;
    askBefore(BeforeEvent::Close);
    closeCache();
    Q_EMIT afterClose();
}

void DataSet::refresh()
{
    close();
    open();
}

// The part of closing that cannot be refused, shared by close() and onConnectionClosing(). The
// state is already Inactive when rowsReset goes out, so listeners find a closed, empty data set.
void DataSet::closeCache()
{
    Q_EMIT rowsAboutToBeReset();
    m_rows.clear();
    m_deletedRows.clear();
    clearEditBuffer();
    m_state = State::Inactive;
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_fieldTypes.clear();
    setPosition(-1, true, true);
    Q_EMIT rowsReset();
}

// The session goes away with the statement prepared on it; an open data set closes whatever its
// handlers say.
void DataSet::onConnectionClosing()
{
    m_query.reset();
    if (!isOpen())
        return;
    // The handler is called directly and not through askBefore(), which would turn its refusal
    // into an exception; the decision it returns is ignored.
    try {
        // the handler hears of it, but cannot keep the data set open on a session that is gone
        if (const BeforeHandler handler = m_beforeHandlers[size_t(BeforeEvent::Close)])
            handler();
    } catch (const std::exception &error) {
        qWarning("Fechamento da conexão: %s", error.what());
    }
    closeCache();
    // An exception leaving this slot would travel up through the connection's beforeClose signal
    // and keep data sets further down the list from hearing of it, so it is logged instead.
    try {
        Q_EMIT afterClose();
    } catch (const std::exception &error) {
        qWarning("Fechamento da conexão: %s", error.what());
    }
}

// Gives -1 for a name the open result does not have; requireField() is the variant that throws.
int DataSet::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

int DataSet::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw ModuleError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    return index;
}

FieldType DataSet::fieldType(int field) const
{
    return m_fieldTypes.value(field, FieldType::Unknown);
}

// Kept by name and read by declaredType() during open(), so it affects the next opening and not
// the rows already loaded.
void DataSet::setFieldType(const QString &field, FieldType type)
{
    m_givenTypes.insert(field.toUpper(), type);
}

// A type given by setFieldType() wins over the scale. Otherwise scale 0 is Integer and 1 or 2 is
// Money; any other scale, such as 4, gives Unknown and leaves the choice to the type id and the
// values.
FieldType DataSet::declaredType(const QString &field, int scale) const
{
    const auto given = m_givenTypes.constFind(field.toUpper());
    if (given != m_givenTypes.constEnd())
        return given.value();
    if (scale == 0)
        return FieldType::Integer;
    if (scale == 1 || scale == 2)
        return FieldType::Money;
    return FieldType::Unknown;
}

void DataSet::setDisplayFormat(const QString &field, const QString &mask)
{
    m_displayFormats.insert(field.toUpper(), mask);
}

QString DataSet::displayFormat(const QString &field) const
{
    return m_displayFormats.value(field.toUpper());
}

QVariant DataSet::value(const QString &field) const
{
    return value(m_current, requireField(field));
}

// The row being edited is read from the buffer, so views show values not yet posted; the other
// rows give their current values. A row out of range gives an invalid QVariant, not an error.
QVariant DataSet::value(int row, int field) const
{
    if (row < 0 || row >= recordCount())
        return {};
    if (row == m_current && (m_state == State::Insert || m_state == State::Edit))
        return m_buffer.value(field);
    return m_rows[size_t(row)]->current.value(field);
}

// The value as read or last saved. With cached updates it stays the same through several posts
// until commitUpdates(); a record being inserted has none.
QVariant DataSet::oldValue(const QString &field) const
{
    const int index = requireField(field);
    if (m_current < 0 || m_state == State::Insert)
        return {};
    return m_rows[size_t(m_current)]->original.value(index);
}

void DataSet::setValue(const QString &field, const QVariant &value)
{
    requireEditing();
    const int index = requireField(field);
    // Converted before anything is stored, so a value that does not fit the field throws and
    // leaves the buffer as it was.
    const QVariant stored = converted(index, value);
    m_fieldTypes[index] = widened(m_fieldTypes[index], typeOfValue(stored));
    m_buffer[index] = stored;
    if (m_fieldTypes[index] == FieldType::Blob)
        m_blobModified[index] = true;
    // This flag is what makes checkBrowseMode() post the record instead of dropping it.
    m_modified = true;
    Q_EMIT rowChanged(m_current);
}

QVariant DataSet::converted(int field, const QVariant &value) const
{
    const std::optional<QVariant> stored = fieldValue(fieldType(field), value);
    if (!stored)
        invalidValue(value.toString(), fieldName(field));
    return *stored;
}

bool DataSet::blobModified(const QString &field) const
{
    const int index = requireField(field);
    return m_blobModified.value(index, false);
}

QString DataSet::displayText(const QString &field) const
{
    return displayText(m_current, requireField(field));
}

QString DataSet::displayText(int row, int field) const
{
    return shownText(value(row, field), displayFormat(fieldName(field)), m_separators);
}

DataSet::UpdateStatus DataSet::updateStatus(int row) const
{
    if (row < 0 || row >= recordCount())
        return UpdateStatus::Unmodified;
    return m_rows[size_t(row)]->status;
}

void DataSet::requireOpen() const
{
    if (!isOpen())
        throw ModuleError(QStringLiteral("Não é possível realizar esta operação com o conjunto de dados fechado."));
}

void DataSet::requireEditing() const
{
    if (m_state != State::Insert && m_state != State::Edit)
        throw ModuleError(QStringLiteral("O conjunto de dados não está em modo de inserção ou edição."));
}

// The two flags are passed in because they cannot be told from the row: standing on the last row
// is not the end until next() is called once more.
void DataSet::setPosition(int row, bool bof, bool eof)
{
    m_current = row;
    m_bof = bof;
    m_eof = eof;
}

// Leaving a record being edited posts it when a field was set and drops it otherwise.
void DataSet::checkBrowseMode()
{
    if (m_state != State::Insert && m_state != State::Edit)
        return;
    // When post() is refused or fails it throws, so the move that led here does not happen and the
    // record stays in edit mode.
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::first()
{
    requireOpen();
    checkBrowseMode();
    setPosition(isEmpty() ? -1 : 0, true, isEmpty());
    Q_EMIT afterScroll();
}

void DataSet::last()
{
    requireOpen();
    checkBrowseMode();
    setPosition(recordCount() - 1, isEmpty(), true);
    Q_EMIT afterScroll();
}

void DataSet::next()
{
    requireOpen();
    checkBrowseMode();
    // The end is reached by trying to go past the last row. With three rows, two calls lead from
    // row 0 to row 2 and the third stays there and sets the flag, so a loop until the end visits
    // the last row too.
    if (!m_eof) {
        if (m_current + 1 < recordCount())
            setPosition(m_current + 1, false, false);
        else
            setPosition(m_current, false, true);
    }
    Q_EMIT afterScroll();
}

void DataSet::prior()
{
    requireOpen();
    checkBrowseMode();
    if (!m_bof) {
        if (m_current > 0)
            setPosition(m_current - 1, false, false);
        else
            setPosition(m_current, true, false);
    }
    Q_EMIT afterScroll();
}

void DataSet::moveTo(int row)
{
    requireOpen();
    if (row < 0 || row >= recordCount())
        throw ModuleError(QStringLiteral("Registro %1 fora dos limites do conjunto de dados.").arg(row + 1));
    // leaving a new record may drop it and shift the rows after it
    const Row *target = m_rows[size_t(row)].get();
    checkBrowseMode();
    // With a new record at index 2 that gets dropped, a target at index 4 is found again at 3. The
    // pointer is only compared, never read, because the target may be the dropped record itself;
    // then there is nowhere to go.
    if (row >= recordCount() || m_rows[size_t(row)].get() != target) {
        const auto found = std::find_if(m_rows.begin(), m_rows.end(), [target](const RowPointer &r) { return r.get() == target; });
        if (found == m_rows.end())
            return;
        row = int(found - m_rows.begin());
    }
    setPosition(row, false, false);
    Q_EMIT afterScroll();
}

// The signals go out on both sides of the change so that listeners can follow it row by row. The
// current position is not adjusted here; callers set it afterwards.
void DataSet::insertCacheRow(int position, RowPointer row)
{
    Q_EMIT rowAboutToBeInserted(position);
    m_rows.insert(m_rows.begin() + position, std::move(row));
    Q_EMIT rowInserted(position);
}

// Hands the row's ownership to the caller: deleteRecord() may keep it for later, while callers
// that ignore the result destroy it. The position is the caller's to correct.
DataSet::RowPointer DataSet::takeCacheRow(int position)
{
    Q_EMIT rowAboutToBeRemoved(position);
    RowPointer row = std::move(m_rows[size_t(position)]);
    m_rows.erase(m_rows.begin() + position);
    Q_EMIT rowRemoved(position);
    return row;
}

void DataSet::append()
{
    insertRow(true);
}

void DataSet::insert()
{
    insertRow(false);
}

void DataSet::insertRow(bool atEnd)
{
    requireOpen();
    checkBrowseMode();
    askBefore(BeforeEvent::Insert);

    // An insert goes in front of the current row; an append, or an insert with no current row,
    // goes to the end.
    const int position = atEnd || m_current < 0 ? recordCount() : m_current;
    m_rowBeforeInsert = m_current;
    auto row = std::make_unique<Row>();
    row->original = QVector<QVariant>(fieldCount());
    row->current = row->original;
    m_state = State::Insert;
    m_buffer = row->original;
    m_blobModified = QVector<bool>(fieldCount(), false);
    insertCacheRow(position, std::move(row));
    setPosition(position, false, false);
    // Listeners may fill in default values with setValue(), which needs the Insert state and the
    // buffer prepared above. If one throws, the new row is taken out again and the former position
    // restored.
    try {
        Q_EMIT onNewRecord();
    } catch (...) {
        m_state = State::Browse;
        clearEditBuffer();
        takeCacheRow(position);
        const int restored = std::min(m_rowBeforeInsert, recordCount() - 1);
        setPosition(restored, isEmpty(), isEmpty());
        throw;
    }
    // Defaults set by onNewRecord do not count as changes: a new record left without further input
    // is dropped, not posted.
    m_modified = false;
    Q_EMIT afterInsert();
    Q_EMIT afterScroll();
}

void DataSet::edit()
{
    requireOpen();
    if (m_state == State::Insert || m_state == State::Edit)
        return;
    // With no row to edit, a new one is started, and the Insert handler is asked in place of the
    // Edit one.
    if (isEmpty()) {
        insert();
        return;
    }
    askBefore(BeforeEvent::Edit);
    // Only this copy is edited. The row keeps its values until post(), so cancelling just has to
    // discard the buffer.
    m_buffer = m_rows[size_t(m_current)]->current;
    m_blobModified = QVector<bool>(fieldCount(), false);
    m_modified = false;
    m_state = State::Edit;
    Q_EMIT afterEdit();
}

// An inserted row that is edited later stays Inserted, so one insert carries its latest values; a
// modified row that is deleted becomes Deleted. The order number is given at the first change and
// kept. Clearing the applied flag keeps commitUpdates() from taking a newer change for one already
// sent.
void DataSet::markChanged(Row &row, UpdateStatus status)
{
    if (row.status == UpdateStatus::Unmodified) {
        row.status = status;
        row.changeOrder = ++m_changeCounter;
    } else if (status == UpdateStatus::Deleted) {
        row.status = status;
    }
    row.applied = false;
}

// The new values come separately from the row because post() calls this while they are still only
// in the buffer.
void DataSet::writeThrough(UpdateSql::Kind kind, const Row &row, const QVector<QVariant> &newValues)
{
    if (!m_updateSql)
        throw ModuleError(QStringLiteral("Não há comandos de atualização para gravar o conjunto de dados."));
    m_updateSql->apply(kind, connection(), UpdateRow{m_fieldIndex, newValues, row.original});
}

void DataSet::post()
{
    if (m_state != State::Insert && m_state != State::Edit)
        return;
    askBefore(BeforeEvent::Post);
    Row &row = *m_rows[size_t(m_current)];
    const bool inserting = m_state == State::Insert;
    if (m_cachedUpdates) {
        // The original values stay behind: the update commands need them and cancelUpdates()
        // restores them.
        row.current = m_buffer;
        markChanged(row, inserting ? UpdateStatus::Inserted : UpdateStatus::Modified);
    } else {
        // Written before the row is touched. If the statement fails, the buffer and the edit mode
        // remain, so the user can correct the record and post again.
        writeThrough(inserting ? UpdateSql::Kind::Insert : UpdateSql::Kind::Modify, row, m_buffer);
        row.original = m_buffer;
        row.current = m_buffer;
    }
    m_state = State::Browse;
    clearEditBuffer();
    Q_EMIT rowChanged(m_current);
    Q_EMIT afterPost();
}

void DataSet::cancel()
{
    if (m_state != State::Insert && m_state != State::Edit)
        return;
    askBefore(BeforeEvent::Cancel);
    const bool wasInsert = m_state == State::Insert;
    m_state = State::Browse;
    clearEditBuffer();
    if (wasInsert) {
        // The new row disappears and the row that was current before the insert becomes current
        // again, or -1 when there was none.
        takeCacheRow(m_current);
        const int restored = std::min(m_rowBeforeInsert, recordCount() - 1);
        setPosition(restored, isEmpty(), isEmpty());
    } else {
        Q_EMIT rowChanged(m_current);
    }
    Q_EMIT afterCancel();
    if (wasInsert)
        Q_EMIT afterScroll();
}

void DataSet::deleteRecord()
{
    requireOpen();
    // A record still being inserted is just cancelled; the Delete handler is not asked and no
    // statement runs.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw ModuleError(QStringLiteral("Não há registro para excluir."));
    askBefore(BeforeEvent::Delete);
    const int position = m_current;
    // The row leaves memory only after the statement has succeeded.
    if (!m_cachedUpdates) {
        const Row &row = *m_rows[size_t(position)];
        writeThrough(UpdateSql::Kind::Delete, row, row.current);
    }
    m_state = State::Browse;
    clearEditBuffer();
    RowPointer removed = takeCacheRow(position);
    // A row marked Inserted is destroyed and leaves nothing pending. Others are kept aside, so
    // that applyUpdates() can send the deletion or cancelUpdates() can bring the row back.
    if (m_cachedUpdates && removed->status != UpdateStatus::Inserted) {
        markChanged(*removed, UpdateStatus::Deleted);
        m_deletedRows.push_back(std::move(removed));
    }
    // The following row moves into the freed place. Deleting the last of three rows, index 2,
    // makes index 1 current; deleting the only row gives -1.
    setPosition(std::min(position, recordCount() - 1), isEmpty(), isEmpty());
    Q_EMIT afterDelete();
    Q_EMIT afterScroll();
}

void DataSet::setBeforeHandler(BeforeEvent event, BeforeHandler handler)
{
    m_beforeHandlers[size_t(event)] = std::move(handler);
}

void DataSet::askBefore(BeforeEvent event)
{
    // a copy: the handler may replace itself while it runs
    const BeforeHandler handler = m_beforeHandlers[size_t(event)];
    if (!handler)
        return;
    // No decision lets the operation go on. One with a text becomes a ModuleError carrying it, and
    // one with an empty text throws Abort, which has no message to show.
    if (const Decision decision = handler()) {
        if (decision->text.isEmpty())
            throw Abort();
        throw ModuleError(decision->text);
    }
}

void DataSet::clearEditBuffer()
{
    m_buffer.clear();
    m_blobModified.clear();
    m_modified = false;
}

// Rows that were applied but not yet committed still count. An edit that has not been posted does
// not.
bool DataSet::updatesPending() const
{
    return !m_deletedRows.empty()
        || std::any_of(m_rows.begin(), m_rows.end(), [](const RowPointer &row) { return row->status != UpdateStatus::Unmodified; });
}

// The pointers belong to m_rows and m_deletedRows and hold only while those rows exist. Sorting by
// the order of first change mixes deletions with the other changes, so statements run in the
// sequence in which the rows were first touched.
std::vector<DataSet::Row *> DataSet::pendingRows() const
{
    std::vector<Row *> pending;
    for (const RowPointer &row : m_rows)
        if (row->status != UpdateStatus::Unmodified)
            pending.push_back(row.get());
    for (const RowPointer &row : m_deletedRows)
        pending.push_back(row.get());
    std::sort(pending.begin(), pending.end(), [](const Row *a, const Row *b) { return a->changeOrder < b->changeOrder; });
    return pending;
}

void DataSet::applyUpdates()
{
    requireOpen();
    // An open edit is posted even when no field was set, unlike when moving to another row.
    post();
    const std::vector<Row *> pending = pendingRows();
    if (pending.empty())
        return;
    if (!m_updateSql)
        throw ModuleError(QStringLiteral("Não há comandos de atualização para gravar o conjunto de dados."));
    Connection &connection = this->connection();
    for (const Row *row : pending) {
        const UpdateSql::Kind kind = row->status == UpdateStatus::Inserted   ? UpdateSql::Kind::Insert
                                     : row->status == UpdateStatus::Modified ? UpdateSql::Kind::Modify
                                                                             : UpdateSql::Kind::Delete;
        m_updateSql->apply(kind, connection, UpdateRow{m_fieldIndex, row->current, row->original});
    }
    // Marked only after the last statement has succeeded. A failure midway leaves the marks as
    // they were, so commitUpdates() does not take the rows of this run as saved.
    for (Row *row : pending)
        row->applied = true;
}

// Touches memory only; it is meant to follow the commit of the transaction in which applyUpdates()
// ran. A row changed again after being applied has lost its mark and stays pending.
void DataSet::commitUpdates()
{
    if (!isOpen())
        return;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = *m_rows[i];
        // Renumbered for unchanged rows too, so that a later cancelUpdates() returns to the order
        // of this moment, including rows inserted since the opening.
        row.readOrder = int(i);
        if (row.status == UpdateStatus::Unmodified || !row.applied)
            continue;
        row.original = row.current;
        row.status = UpdateStatus::Unmodified;
        row.applied = false;
        Q_EMIT rowChanged(int(i));
    }
    std::erase_if(m_deletedRows, [](const RowPointer &row) { return row->applied; });
}

void DataSet::cancelUpdates()
{
    if (!isOpen())
        return;
    // Ends the edit first. Its handler may refuse by throwing, and then no cached change has been
    // undone yet.
    cancel();
    const Row *currentRow = m_current >= 0 ? m_rows[size_t(m_current)].get() : nullptr;

    Q_EMIT rowsAboutToBeReset();
    std::vector<RowPointer> kept;
    kept.reserve(m_rows.size() + m_deletedRows.size());
    for (RowPointer &row : m_rows)
        if (row->status != UpdateStatus::Inserted)
            kept.push_back(std::move(row));
    for (RowPointer &row : m_deletedRows)
        kept.push_back(std::move(row));
    for (RowPointer &row : kept) {
        row->current = row->original;
        row->status = UpdateStatus::Unmodified;
        row->applied = false;
    }
    // Deleted rows were added at the end: reading order 0, 2, 1 becomes 0, 1, 2 again. When two
    // numbers are equal, the row that had not been deleted stays ahead.
    std::stable_sort(kept.begin(), kept.end(), [](const RowPointer &a, const RowPointer &b) { return a->readOrder < b->readOrder; });
    m_rows = std::move(kept);
    m_deletedRows.clear();

    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [currentRow](const RowPointer &r) { return r.get() == currentRow; });
    // The same row stays current if it survived. If it was an inserted one, now destroyed, the old
    // index is used, limited to the rows left; with rows but no former position, the first is
    // taken.
    int position = -1;
    if (found != m_rows.end())
        position = int(found - m_rows.begin());
    else if (!isEmpty())
        position = std::clamp(m_current, 0, recordCount() - 1);
    setPosition(position, isEmpty(), isEmpty());
    Q_EMIT rowsReset();
}

DataSet::RecordChanges DataSet::registroModificado() const
{
    // A snapshot of the current record, field by field. During an edit the new values come from
    // the buffer, and a record being inserted has no old values. Without a current record only the
    // state is filled in. The blob flags are false outside an edit, since the buffer's flags are
    // cleared when it ends.
    RecordChanges changes;
    changes.state = m_state;
    changes.hasCurrentRecord = isOpen() && m_current >= 0;
    if (!changes.hasCurrentRecord)
        return changes;
    const Row &row = *m_rows[size_t(m_current)];
    for (int i = 0; i < fieldCount(); ++i) {
        FieldChange field;
        field.name = m_fieldNames.at(i);
        field.oldValue = m_state == State::Insert ? QVariant() : row.original.value(i);
        field.newValue = value(m_current, i);
        field.isNull = field.newValue.isNull();
        field.isBlob = fieldType(i) == FieldType::Blob;
        field.blobModified = m_blobModified.value(i, false);
        changes.fields.push_back(field);
    }
    return changes;
}

} // namespace db
