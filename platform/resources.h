#pragma once

// Registers the program's compiled-in resources (logo, icon); safe to call more than once.
void initResources();

class QImage;
class QString;

// A square picture kept in the resources as raw pixels (R, G, B, A bytes, row by row); a null
// image when it is missing or of another size. Qt's image readers would load every image-format
// plugin at start-up just to decode an icon.
QImage rawPicture(const QString &path, int size);
