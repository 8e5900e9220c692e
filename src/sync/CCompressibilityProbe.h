#pragma once

#include <QtGlobal>

// Whether deflating a file is worth its time, judged by its start: random,
// encrypted and already-compressed content barely shrinks, and deflate spends
// most of an addition's time on it for nothing. Such a file is stored
// (deflate level 0), as a compression rule with level 0 would store it.
class CCompressibilityProbe
{
public:
    // The bytes of a file's start that are deflated to judge it.
    static constexpr qint64 kProbeBytes = 65536;
    // Deflate must save at least this share (per cent) of the probe's bytes.
    static constexpr int kMinSavingPercent = 3;

    // Files up to the probe's size are deflated whole without a probe: the
    // probe would cost as much as the deflate it could save.
    static bool probes(qint64 fileSize) { return fileSize > kProbeBytes; }
    // The probe deflates at this level whatever the file's own: the fastest
    // level still finds the repeats and skewed bytes that make content worth
    // deflating, at about half the time of the default level on such content.
    // Content that a higher level would shrink by barely the threshold may be
    // stored; it loses little that way.
    static constexpr int kProbeLevel = 1;

    // Whether content that starts with these bytes (up to kProbeBytes are
    // looked at) is worth deflating with these window, memory and strategy
    // parameters.
    static bool worthDeflating(const char* data, qint64 size, int windowBits, int memLevel, int strategy);
    // The same for the start of an open file, read without moving its offset;
    // true (deflate, as without a probe) when it cannot be read.
    static bool worthDeflatingFile(int fd, int windowBits, int memLevel, int strategy);
};
