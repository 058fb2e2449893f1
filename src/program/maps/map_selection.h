#pragma once

// Choosing the map picture (menu 1A) and indexing its lines, so that the
// picture loader can reach any window with one seek.

// Menu 1A: lets the user pick one of the "*.CGA" files of the current
// directory into mapFileName and indexes it. A cancelled choice, and a file
// that cannot be indexed, leave no map selected (mapFileName empty).
void SelectMapFile();

// Scans mapFileName once, in large reads, and records in
// mapLineIndex[k] the 1-based byte position of picture line k (1 to H) and in
// mapLineIndex[H+1] the file length plus 1; sets mapLineCount to H.
// A file the loader could not be trusted with (a first line that is not a
// number, a line without CR LF, a line longer than kLongestPictureLine bytes,
// more or fewer picture lines than H) is refused: the reason goes through
// ShowStatus, mapFileName and mapLineIndex are emptied and mapLineCount is 0.
// Returns true when the map was indexed.
bool IndexMapFile();
