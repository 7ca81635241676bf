/*
 * Tells whether the current record holds user changes, judged from the field changes the data set
 * reports; the first field that counts as changed settles it.
 */
#include "SharedServices.h"

#include "DataSet.h"

bool RegistroModificado(const db::DataSet *dataSet)
{
    if (!dataSet)
        return false;
    const db::DataSet::RecordChanges record = dataSet->registroModificado();
    if (!record.hasCurrentRecord)
        return false;
    for (const db::FieldChange &field : record.fields) {
        if (field.isBlob && field.blobModified)
            return true;
        // Compared as text, so going from null to an empty string is no change.
        if (record.state == db::DataSet::State::Edit && field.newValue.toString() != field.oldValue.toString())
            return true;
        // A new record has no old values to compare with, so a field that is not null is enough.
        if (record.state == db::DataSet::State::Insert && !field.isNull)
            return true;
    }
    return false;
}
