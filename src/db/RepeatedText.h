#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace db {

// The text of one column read row after row: a value whose UTF-8 bytes equal the row before's is
// shared with it, not converted again (a result's columns mostly repeat their texts).
class RepeatedText
{
public:
    const QString &of(QByteArrayView bytes)
    {
        if (!m_known || bytes != QByteArrayView(m_bytes)) {
            m_bytes = bytes.toByteArray();
            m_text = QString::fromUtf8(bytes);
            m_known = true;
        }
        return m_text;
    }

private:
    bool m_known = false;
    QByteArray m_bytes;
    QString m_text;
};

} // namespace db
