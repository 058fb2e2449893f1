#pragma once
#include <string>

namespace host {

// Temporary copies of our output files are marked as ours when they are
// made (an extended attribute) and locked while a run writes them. A copy
// that a killed run left (SIGKILL, a power cut) is then known by all three:
// its name is the output's name with ".tmp-" and six characters, it bears
// the mark, and no living run holds its lock. Nothing else is ever taken
// for one: a file without the mark stays, whatever its name. On a file
// system without extended attributes no copy is marked, and none removed.

// Marks and locks the new temporary copy open on `fd`; the descriptor that
// holds the lock, to be closed once the copy is renamed or removed, or -1
// when the copy could not be marked.
int MarkTemporaryAsOurs(int fd);

// Takes the mark off a complete copy about to be renamed into place: the
// output keeps nothing of its temporary past.
void UnmarkTemporary(const std::string& path);

// Removes the leftover copies of earlier runs beside `targetPath`.
void RemoveOurLeftovers(const std::string& targetPath);

}  // namespace host
