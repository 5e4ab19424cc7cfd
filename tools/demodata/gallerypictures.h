// The galleries' pictures of the demo game, drawn by program to the layout in
// adv/galleryimages.h: the CG, recollection and sound mode backgrounds, the closed thumbnail,
// the shared parts (return and page buttons, the movie list's tile, the player controls), two
// event pictures for the CG list and the thumbnails of the CG and recollection entries.
#pragma once

#include <string>

namespace demo {

// Writes them below the package stage folder (system/CONFIG/, bg/BG/ev0N.png,
// thumb/THUMB/CGMODE/ and thumb/THUMB/OMOIDEMODE/); the thumbnails are made smaller from the
// backgrounds already written there. False (with a message) when one cannot be made or written.
bool WriteGalleryPictures(const std::string& stage);

}  // namespace demo
