#pragma once

// Menu entry 2D: asks for a centre and a width in degrees, draws the coastlines
// of WORLD.DAT for that window, marks the selected city and airport, and runs
// the GPS display over the drawing (displayMode 3).
void ShowCoastlineMap();
