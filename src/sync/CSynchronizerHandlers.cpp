/*
 * Gives each of these event handlers a body that only passes its own name to notHandledYet and
 * returns that call's result. No handler here reads or changes the event itself, so the outcome is
 * decided in one place. A handler that gets real work needs its one-line body here removed,
 * because a method can have only one definition.
 */
#include "sync/CSynchronizer.h"

// Handlers whose work comes with later parts of the synchronizer; until then
// their events stay queued with Error.
bool CSynchronizer::processMoveFile() { return notHandledYet("processMoveFile"); }
bool CSynchronizer::processDeleteFileVersion() { return notHandledYet("processDeleteFileVersion"); }
bool CSynchronizer::processSetCurrentFileVersion() { return notHandledYet("processSetCurrentFileVersion"); }
bool CSynchronizer::processSetFileData() { return notHandledYet("processSetFileData"); }
bool CSynchronizer::processSetPublishData() { return notHandledYet("processSetPublishData"); }
bool CSynchronizer::processSetCommentData() { return notHandledYet("processSetCommentData"); }
bool CSynchronizer::processSetServerVersionCount() { return notHandledYet("processSetServerVersionCount"); }
bool CSynchronizer::processSetSpaceMetaData() { return notHandledYet("processSetSpaceMetaData"); }
bool CSynchronizer::processImportFileVersion() { return notHandledYet("processImportFileVersion"); }
bool CSynchronizer::processExportFileVersion() { return notHandledYet("processExportFileVersion"); }
