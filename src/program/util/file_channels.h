#pragma once

// The numbered file channel the program uses for whichever short-lived file
// it reads or writes at the time: a picture, a calibration file, a place
// database, WORLD.DAT. Each of them is opened, used and closed within one
// routine, so no two ever need it at once. The GPS log (kGpsChannel) and the
// keystroke macro file stay open across routines and have channels of their
// own.
inline constexpr int kWorkFileChannel = 1;
