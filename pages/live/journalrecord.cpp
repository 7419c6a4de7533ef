#include "journalrecord.h"

#include "bcd.h"

JournalRecord JournalRecord::decode(const QVector<quint8> &bytes, int offset)
{
    JournalRecord record;
    if (offset < 0 || offset + Size > bytes.size())
        return record;
    const quint8 *b = bytes.constData() + offset;
    // The nibbles are not checked: the validity of the whole time stamp is the check.
    const QDate date(2000 + fromBcd(b[0]), fromBcd(b[1]), fromBcd(b[2]));
    // Of the hour's tens digit only the two lowest bits count.
    const QTime time(fromBcd(b[3] & 0x3F), fromBcd(b[4]), fromBcd(b[5]));
    if (date.isValid() && time.isValid()) {
        const QDateTime stamp(date, time, Qt::LocalTime);
        if (stamp.isValid())
            record.timeStamp = stamp;
    }
    record.code = b[6];
    record.param1 = b[7];
    record.param2 = b[8];
    record.param3 = b[9];
    return record;
}
