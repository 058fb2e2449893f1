#pragma once

// Menu view 2C: the selected city's record beside the compass view, then the
// selected airport's, each until the user leaves the display with Escape.
void ShowPlaceView();
