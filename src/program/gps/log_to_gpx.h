#pragma once
#include <string>

// A log file turned into GPX 1.1 for other programs (terrix-tool log2gpx).

// Turns a text of PC characters into UTF-8; the host's code page table does it.
using PcTextToUtf8 = std::string (*)(const std::string& pcText);

// The whole text of a log file as a GPX 1.1 document. Every sentence the
// program would accept becomes a point of one track, decoded by the program's
// own parser (whatever the sentence policy, both types count): its time is the
// "$GPRMC" date with the sentence's UTC time, for "$GPGGA" the date of the last
// "$GPRMC" before it (none known: no time); "$GPGGA" gives the elevation
// (metres). A "$GPRMC" and a "$GPGGA" of the same second in a row make one
// point. Each note becomes a waypoint named by its text at the point before it;
// notes before the first point have no position and are left out. Only values
// GPX 1.1 accepts are written: no elevation for an altitude beyond the range of
// numbers, a leap second as the start of the next minute, the meridian 180 as
// -180. name is
// the document's and the track's name. The parser's sentence policy and the
// field tokenizer's delimiter are the same afterwards as before.
std::string LogToGpx(const std::string& logText, const std::string& name, PcTextToUtf8 toUtf8);
