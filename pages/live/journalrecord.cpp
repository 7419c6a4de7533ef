#include "journalrecord.h"

namespace {

// Two BCD digits, without a check of the nibbles: the validity of the whole
// time stamp is the check.
int bcd(quint8 byte)
{
    return (byte >> 4) * 10 + (byte & 0x0F);
}

} // namespace

JournalRecord JournalRecord::decode(const QVector<quint8> &bytes, int offset)
{
    JournalRecord record;
    if (offset < 0 || offset + Size > bytes.size())
        return record;
    const quint8 *b = bytes.constData() + offset;
    const QDate date(2000 + bcd(b[0]), bcd(b[1]), bcd(b[2]));
    // Of the hour's tens digit only the two lowest bits count.
    const QTime time(bcd(b[3] & 0x3F), bcd(b[4]), bcd(b[5]));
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
