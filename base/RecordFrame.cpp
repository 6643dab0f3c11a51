/*
 * Joins the parts without separators or lengths, so a reader can split them only by the
 * identifiers' fixed size.
 */
#include "RecordFrame.h"

QByteArray RecordFrame::Frame(quint8 type, const QByteArray &first, const QByteArray &second, const QByteArray &body)
{
    QByteArray record;
    record.reserve(2 + first.size() + second.size() + body.size());
    record.append(char(type));
    record.append(char(kFormat));
    record.append(first);
    record.append(second);
    record.append(body);
    return record;
}
