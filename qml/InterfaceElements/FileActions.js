// Which actions a selection of files, folders or versions allows: the rules
// behind the "Select action:" choice of the main window.
.pragma library

// Export targets, as bits: a model's getExportTargets() answers with them.
var Email = 1
var Printer = 2
var ExternalApplication = 4
var PhotoStorageLocation = 8
var Share = 16
var AllTargets = 31
var NoTarget = 0

function isSpaceRow(row) {
    return row.section === "ActiveSpace" || row.section === "InactiveSpace" || row.section === "ArchivedSpace"
}

function exportTargetsOf(model, file, version) {
    if (!model || typeof model.getExportTargets !== "function")
        return NoTarget
    if (version)
        return Number(model.getExportTargets(file.FileName, version.GlobalID, version.Size)) || NoTarget
    return Number(model.getExportTargets(file.FileName, file.RecentVersionGlobalID, file.RecentVersionSize)) || NoTarget
}

// The permissions of a selection: { enabled, spaceID, showInFileSystem,
// openWith, move, copy, remove, exportTargets }. Versions, when given, are
// one per file.
function checkChoices(model, files, versions, isMultiSelection, isInactive, isTrash) {
    var result = { enabled: false, spaceID: 0, showInFileSystem: false, openWith: false, move: false,
                   copy: false, remove: false, exportTargets: NoTarget }
    files = files || []
    var hasVersions = versions !== undefined && versions !== null && versions.length > 0
    if (files.length === 0 || (hasVersions && versions.length !== files.length))
        return result
    var single = files.length === 1 && !hasVersions
    result.showInFileSystem = single
    result.openWith = single
    result.move = !isInactive && !isTrash && !hasVersions
    result.copy = result.move
    result.remove = result.move && isMultiSelection === true
    result.exportTargets = AllTargets
    var spaceID = -1
    for (var i = 0; i < files.length; ++i) {
        var file = files[i]
        if (!hasVersions) {
            if (isSpaceRow(file))
                continue
            narrowByFile(result, file)
            if (spaceID === -1) {
                spaceID = file.SpaceID
                result.spaceID = spaceID
            } else if (file.SpaceID !== spaceID) {
                result.move = false
            }
        } else if (i === 0) {
            result.spaceID = file.SpaceID
        }
        if (file.Directory === true)
            result.exportTargets = NoTarget
        else
            result.exportTargets &= exportTargetsOf(model, file, hasVersions ? versions[i] : null)
    }
    result.enabled = result.showInFileSystem || result.openWith || result.move || result.copy || result.remove
        || result.exportTargets !== NoTarget
    return result
}

function narrowByFile(result, file) {
    var rootPresent = file.SpaceRootMissing !== true
    var inFileSystem = Number(file.CurrentVersionIDInFS || 0) !== 0
    if (file.Directory === true) {
        result.openWith = false
        result.copy = false
        result.showInFileSystem = result.showInFileSystem && inFileSystem && rootPresent
    } else {
        result.openWith = result.openWith && rootPresent
        result.showInFileSystem = result.showInFileSystem && inFileSystem && rootPresent
        var archived = file.RecentVersionArchived === true || file.RecentVersionOfflineArchived === true
        result.copy = result.copy && (archived || (inFileSystem && rootPresent))
    }
    if (file.CanEdit !== true) {
        result.move = false
        result.remove = false
    }
}

// The Space phases in which files change (active, active while importing)
// and those in which their content may also be fetched (besides, the two
// unpurging phases).
function isActivePhase(phase) {
    return phase === 5 || phase === 23
}

function isActiveOrUnpurgingPhase(phase) {
    return isActivePhase(phase) || phase === 24 || phase === 26
}

// A folder list's row map ("file_fileID") in the form the choices take
// ("FileID").
function unscopedRow(row) {
    var plain = {}
    for (var key in row) {
        var cut = key.indexOf("_")
        if (cut < 0)
            continue
        var name = key.substring(cut + 1)
        plain[name.charAt(0).toUpperCase() + name.substring(1)] = row[key]
    }
    return plain
}
