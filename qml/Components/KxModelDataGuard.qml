// Keeps a screen's row data valid when its row leaves the model: before the
// rows go, each held row in the range is replaced by a copy (index -1).
import QtQuick 2.15

Item {
    id: root
    property var model
    // One row as the model's getVariant gives it, or an array of such rows.
    property var modelData
    property bool copyEnabled: true
    signal modelDataCopied()

    visible: false

    function isHeld(row, first, last, checkRange) {
        if (!row || row.index === undefined || row.index === -1)
            return false
        return !checkRange || (first <= row.index && row.index <= last)
    }

    function copyHeldRows(first, last, checkRange, event) {
        if (!copyEnabled)
            return
        if (Array.isArray(modelData)) {
            var copied = false
            var rows = modelData
            for (var i = 0; i < rows.length; ++i) {
                if (!isHeld(rows[i], first, last, checkRange))
                    continue
                console.log("KxModelDataGuard<Array> " + event + " - index: " + rows[i].index
                            + (checkRange ? " first: " + first + " last: " + last : ""))
                rows[i] = model.getVariant(rows[i].index, true)
                copied = true
            }
            modelData = rows
            if (copied)
                modelDataCopied()
            return
        }
        if (!isHeld(modelData, first, last, checkRange))
            return
        console.log("KxModelDataGuard " + event + " - index: " + modelData.index
                    + (checkRange ? " first: " + first + " last: " + last : ""))
        modelData = model.getVariant(modelData.index, true)
        modelDataCopied()
    }

    Connections {
        target: root.model && root.modelData !== undefined && root.modelData !== null ? root.model : null
        ignoreUnknownSignals: true
        function onRowsAboutToBeRemoved(parent, first, last) {
            root.copyHeldRows(first, last, true, "onRowsAboutToBeRemoved")
        }
        function onModelAboutToBeReset() {
            root.copyHeldRows(0, 0, false, "onModelAboutToBeReset")
        }
    }
}
