// Lookups the kit's components share.
//
// The components read these names of the main window: theme (a KxTheme),
// globalTooltip (a KxTooltip), currentlySwipedItem (with close()),
// currentlyDraggedItem, currentPanel (with shown), landscapeMode,
// closeOpenedItem() (true when it closed something), closeInputMethod() and
// isDevice(); an item offering panelWidth() sizes the side panels below it.
.pragma library

// The page that holds item (an item of its own counts), or null at window level.
function pageOf(item) {
    for (var p = item; p; p = p.parent)
        if (p.kxIsPage === true)
            return p
    return null
}

// Whether item is inner or lies inside it.
function isInside(inner, item) {
    for (var p = inner; p; p = p.parent)
        if (p === item)
            return true
    return false
}

// A number limited to [0, 1]; 0 for what is not a number.
function clamp01(value) {
    if (isNaN(value))
        return 0
    return Math.max(0, Math.min(1, value))
}
