// Hands picked files to the Space model's import: into a folder by its entry
// id, else into the Space's folder path.
.pragma library

function importFiles(spaceModel, spaceId, spacePath, targetFolderId, fileUrls) {
    if (!spaceModel || typeof spaceModel.importFiles !== "function") {
        console.warn("importing files is not available yet")
        return false
    }
    if (targetFolderId)
        spaceModel.importFiles(targetFolderId, fileUrls, false)
    else
        spaceModel.importFiles(spaceId, spacePath, fileUrls, false)
    return true
}
