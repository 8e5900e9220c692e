#pragma once

// Whether the virtual X server of this run started (else the tests skip).
bool qmWebViewHasDisplay();
