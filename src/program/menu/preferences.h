#pragma once

// Menu group 4: settings for the rest of the run (never saved).
void ToggleMapInversion();   // 4A
void ChoosePointerShape();   // 4B
void ToggleTraceOfTrip();    // 4C
void ChooseDisplayUnits();   // 4D
void ChooseNmeaSentence();   // 4E

// Sets the unit names and factors of units mode 1 (metric), 2 (statute) or 3 (nautical).
void ApplyUnitsMode(int unitsMode);
