/*
 * Shows one field of the current record as read-only text, reloading on activation, a new data
 * set, scrolling or a change to that field.
 */
#include "TDBMemo.h"

#include "TADOTable.h"

namespace maaref {

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) { setReadOnly(true); }

void TDBMemo::setDataField(const QString& field) {
    dataField_ = field;
    reload();
}

void TDBMemo::recordChanged(int field) {
    const TADOTable* table = dataSet();
    // A negative index reloads too; changes to other fields are ignored.
    if (field < 0 || (table && field == table->fieldIndex(dataField_)))
        reload();
}

void TDBMemo::reload() {
    const TADOTable* table = dataSet();
    setPlainText(active() ? table->fieldText(table->fieldIndex(dataField_)) : QString());
}

}  // namespace maaref
