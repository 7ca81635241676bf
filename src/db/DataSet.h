#pragma once

#include "DisplayFormat.h"
#include "FieldText.h"
#include "UpdateSql.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Connection;
class Query;

// One field of the current record, as the check "was this record changed?" needs it.
struct FieldChange
{
    QString name;
    QVariant oldValue;   // the value the row was read with; null in insert state
    QVariant newValue;   // the value being edited
    bool isNull = true;  // of the new value
    bool isBlob = false;
    bool blobModified = false;
};

// Why a "before" handler stops the action about to happen: the text for the user, or none when the
// handler has told the user already.
struct Refusal
{
    QString text;
};

// A query whose rows live in a client-side cache: navigation, the states browse/insert/edit, the
// value read and the current value of every field, display formats, and cached updates written
// through an UpdateSql. What happened is told by signals; whether an action may happen is asked of
// its "before" handler, which returns its decision.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };
    enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

    // The actions a "before" handler is asked about.
    enum class BeforeEvent { Open, Close, Insert, Edit, Post, Cancel, Delete };
    // Nothing lets the action go on. A refusal stops it with the data set left as it was, and the
    // action throws the refusal's text as a ModuleError (an Abort when there is no text); what the
    // handler itself throws passes on to the action's caller in the same way.
    using Decision = std::optional<Refusal>;
    using BeforeHandler = std::function<Decision()>;

    struct RecordChanges
    {
        bool hasCurrentRecord = false;
        State state = State::Inactive;
        std::vector<FieldChange> fields; // in field order
    };

    explicit DataSet(QObject *parent = nullptr);
    explicit DataSet(const QString &connectionName, QObject *parent = nullptr);
    ~DataSet() override;

    // The named connection it runs on (DataBaseName unless told otherwise); changing it closes.
    const QString &connectionName() const { return m_connectionName; }
    void setConnectionName(const QString &name);
    Connection &connection() const;

    // The text as lines; changing it closes the data set. Parameter values are kept by name.
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    void setSql(const QString &text);
    QStringList parameterNames() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    UpdateSql *updateSql() const { return m_updateSql; }
    void setUpdateSql(UpdateSql *updateSql);
    bool cachedUpdates() const { return m_cachedUpdates; }
    // Turning cached updates off while updates are pending is refused.
    void setCachedUpdates(bool on);

    void open();
    void close();
    // Closes and opens again; nothing of the cache survives.
    void refresh();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Whether a field was set since the current insert or edit began.
    bool modified() const { return m_modified; }

    int fieldCount() const { return int(m_fieldNames.size()); }
    QString fieldName(int field) const { return m_fieldNames.value(field); }
    int fieldIndex(const QString &name) const; // -1 when there is no such field
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    FieldType fieldType(int field) const;
    FieldType fieldType(const QString &name) const { return fieldType(requireField(name)); }
    // The type of a field whose values cannot tell it, such as a computed sum of amounts (Money),
    // by field name; it holds from the next open on. Columns declared NUMERIC(p,2) are Money and
    // NUMERIC(p) Integer without being told.
    void setFieldType(const QString &field, FieldType type);

    // Delphi-style number masks ("###,###,##0.00", "#,0.00;-#,0.00", ",0", "Total:,0"), by field name.
    void setDisplayFormat(const QString &field, const QString &mask);
    QString displayFormat(const QString &field) const;
    void setNumberSeparators(NumberSeparators separators) { m_separators = separators; }

    // The current record. In insert and edit state the values are the ones being edited.
    QVariant value(const QString &field) const;
    QVariant oldValue(const QString &field) const;
    bool isNull(const QString &field) const { return value(field).isNull(); }
    // Only in insert or edit state. Text typed for a number or date field is converted
    // (Brazilian notation); empty text gives null.
    void setValue(const QString &field, const QVariant &value);
    bool blobModified(const QString &field) const;
    QString displayText(const QString &field) const;
    UpdateStatus updateStatus() const { return updateStatus(m_current); }

    // Any row of the cache; the current row shows the values being edited.
    QVariant value(int row, int field) const;
    QString displayText(int row, int field) const;
    QString displayText(int row, const QString &field) const { return displayText(row, requireField(field)); }
    UpdateStatus updateStatus(int row) const;

    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int currentRow() const { return m_current; } // -1 when there is none

    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    bool updatesPending() const;
    // Runs the update statements of every pending row in the order the rows were changed. The
    // first failure is passed on and the cache stays as it was, so the caller can roll back and
    // try again.
    void applyUpdates();
    // The rows applied since their last change become the rows as read; deleted ones go.
    void commitUpdates();
    // Every pending change is dropped: the rows are back to what was read.
    void cancelUpdates();

    // The current record's state and fields, for the service that tells whether it was changed.
    RecordChanges registroModificado() const;

    // One handler per event; an empty one asks nothing.
    void setBeforeHandler(BeforeEvent event, BeforeHandler handler);

Q_SIGNALS:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void afterInsert();
    void onNewRecord();
    void afterEdit();
    void afterPost();
    void afterCancel();
    void afterDelete();

    // Changes of the cached rows, for views over the data set.
    void rowsAboutToBeReset();
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);

private:
    struct Row
    {
        QVector<QVariant> original; // as read, or as last committed
        QVector<QVariant> current;  // as last posted
        UpdateStatus status = UpdateStatus::Unmodified;
        quint64 changeOrder = 0;    // when the row became pending
        int readOrder = 0;          // place among the rows read, to restore on cancelUpdates
        bool applied = false;       // written by the last applyUpdates and not changed since
    };
    using RowPointer = std::unique_ptr<Row>;

    // Asks the event's handler and throws its refusal.
    void askBefore(BeforeEvent event);
    void requireOpen() const;
    void requireEditing() const;
    int requireField(const QString &name) const;
    void checkBrowseMode();
    void insertRow(bool atEnd);
    void insertCacheRow(int position, RowPointer row);
    RowPointer takeCacheRow(int position);
    void markChanged(Row &row, UpdateStatus status);
    void writeThrough(UpdateSql::Kind kind, const Row &row, const QVector<QVariant> &newValues);
    void clearEditBuffer();
    void setPosition(int row, bool bof, bool eof);
    void closeCache();
    void onConnectionClosing();
    FieldType declaredType(const QString &field, int scale) const;
    QVariant converted(int field, const QVariant &value) const;
    std::vector<Row *> pendingRows() const;

    QString m_connectionName;
    QStringList m_sql;
    QHash<QString, QVariant> m_params; // key: upper-cased name
    std::unique_ptr<Query> m_query;     // kept prepared while text and connection stay the same
    QPointer<Connection> m_queryConnection;
    QPointer<UpdateSql> m_updateSql;
    bool m_cachedUpdates = true;
    std::array<BeforeHandler, size_t(BeforeEvent::Delete) + 1> m_beforeHandlers; // by BeforeEvent

    State m_state = State::Inactive;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex; // key: upper-cased name
    QVector<FieldType> m_fieldTypes;
    QHash<QString, QString> m_displayFormats; // key: upper-cased field name
    QHash<QString, FieldType> m_givenTypes;   // key: upper-cased field name
    NumberSeparators m_separators;

    std::vector<RowPointer> m_rows;
    std::vector<RowPointer> m_deletedRows; // deleted while updates are cached, until committed
    quint64 m_changeCounter = 0;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;

    // the record being inserted or edited
    QVector<QVariant> m_buffer;
    QVector<bool> m_blobModified;
    bool m_modified = false;
    int m_rowBeforeInsert = -1;
};

} // namespace db
