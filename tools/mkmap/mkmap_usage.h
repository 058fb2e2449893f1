#pragma once

// mkmap's usage, as --help and a bad command line show it: one line an option.
inline constexpr char kMkmapUsage[] =
    "mkmap IN OUT.CGA [OPTIONS]  (IN: a picture GDAL reads, or vector data OGR reads)\n"
    "         --bounds WEST,SOUTH,EAST,NORTH  the edges of a north-up picture, or of the map of vector data (degrees)\n"
    "         --invert                 lit and dark exchanged\n"
    "         --keep-pixels            the picture's pixels as they are, not rows shaped for the screen's tall pixels\n"
    "         --max-width PIXELS       a wider picture is scaled down (16384 unless given)\n"
    "         --title TEXT             the calibration's title (no comma)\n"
    "         --point X,Y,LON,LAT      a place known on the picture: pixel column and row from the top left, degrees "
    "(2 or more)\n"
    "         --points FILE            reference points from QGIS's .points file, or a CSV of X,Y,LON,LAT\n"
    "         --thin-plate-spline      bend the picture through every point (else 2 points: scale and offset, 3-5: "
    "affine, 6+: 2nd order)\n"
    "         --pixels-per-degree N    vector data: the map's scale, pixels a degree of longitude\n"
    "         --width PIXELS           vector data: the map's width instead of a scale\n"
    "         --height ROWS            vector data: the map's rows (else shaped for the screen, or square with "
    "--keep-pixels)\n"
    "         --areas 'LAYER [WHERE SQL]'  vector data: polygons filled with --area-grey (repeatable)\n"
    "         --lines 'LAYER [WHERE SQL]'  vector data: drawn in black, polygons by their outlines (repeatable)\n"
    "         --marks 'LAYER [WHERE SQL]'  vector data: points marked with a black box (repeatable)\n"
    "         --places FILE            vector data: the places of CITIES.DAT or AIRPORTS.DAT marked (repeatable)\n"
    "         --area-grey 0-255        vector data: the lightness of areas, dithered (176 unless given)\n"
    "         --paper-grey 0-255       vector data: the lightness around them (255 unless given)\n"
    "         (no --areas or --lines: every layer by its geometry; OpenStreetMap: coast, water, main roads, railways, "
    "borders)";
