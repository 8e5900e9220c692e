#pragma once

// A point in time as the file system reports it (UTC).
struct CSTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    long nanoseconds = 0;
};
