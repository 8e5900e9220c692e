/*
 * Renders a meta data list as one line of debug text.
 */
#include "CMetaDataList.h"

#include "CValueText.h"

QString CMetaDataList::toString() const
{
    QString text;
    {
        // Scoped so that the stream has flushed into text before the return.
        QDebug debug(&text);
        debug << "CMetaDataList"
              << "[ Entries:" << size();
        for (const CMetaData& metaData : *this)
            debug << metaData;
        debug << "]";
    }
    return text;
}

QDebug operator<<(QDebug debug, const CMetaDataList& list)
{
    return writeValueText(debug, list.toString());
}
