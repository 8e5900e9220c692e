#pragma once

// Tells the test hook of the version cache that an addition reached a step.
void versionCacheReachedStep(int step);
