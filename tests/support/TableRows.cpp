/*
 * Walks the record set from App().myDB2, reading fields 1 to fieldCount as strings; a null record
 * set gives an empty list.
 */
#include "tests/support/TableRows.h"

#include "app/App.h"
#include "platform/core/DatabaseField.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/RecordSet.h"

QStringList tableRows(const QString& sql)
{
    QStringList result;
    auto rs = App().myDB2->sqlSelect(sql);
    for (; rs && !rs->eof(); rs->moveNext()) {
        QStringList fields;
        for (int k = 1; k <= rs->fieldCount(); ++k)
            fields << rs->idxField(k).stringValue();
        result << fields.join(QLatin1Char('|'));
    }
    return result;
}
