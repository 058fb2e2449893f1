#pragma once
#include <string>

// Keyboard, clock-tick and speaker routines. Every pause of the program is a
// whole number of clock ticks (about 18.2 a second) counted here.

// The key text of the next waiting key ("" when none, the character, or NUL
// and the scan-code character for an extended key); never waits.
std::string ReadKey();
// Calls ReadKey until it returns a key, letting the machine sleep meanwhile.
std::string WaitForKey();
// Returns after n clock ticks (the first one usually partial); n <= 0 returns at once.
void WaitTicks(int n);
// Plays tune n (1 to 10) on the speaker, after synchronising to a tick.
void Chime(int n);
// Replaces the keyboard buffer's contents by these keys, read afterwards as if typed.
void StuffKeys(const std::string& keys);
