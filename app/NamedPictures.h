#pragma once

#include "platform/widgets/Picture.h"
#include "platform/widgets/Sound.h"

#include <memory>

// The program's pictures and its chime, files in the package's Resources folder. A picture is kept
// once it has loaded; until then every call looks for its file again, so a timer asking four times
// a second costs nothing once the picture is there. Each picture loader draws its mask (loaded by
// the "_mask" loader of the same name) into the picture when it loads it.
std::shared_ptr<Picture> prefs();
std::shared_ptr<Picture> DropText();
std::shared_ptr<Picture> Okay();
std::shared_ptr<Picture> NotOkay();
std::shared_ptr<Picture> Arrow1a();
std::shared_ptr<Picture> Arrow1b();
std::shared_ptr<Picture> ToolMail();
std::shared_ptr<Picture> ToolABook();
std::shared_ptr<Picture> Icon_128();

std::shared_ptr<Picture> prefs_mask();
std::shared_ptr<Picture> DropText_mask();
std::shared_ptr<Picture> Okay_mask();
std::shared_ptr<Picture> NotOkay_mask();
std::shared_ptr<Picture> Arrow1a_mask();
std::shared_ptr<Picture> Arrow1b_mask();
std::shared_ptr<Picture> ToolMail_mask();
std::shared_ptr<Picture> ToolABook_mask();
std::shared_ptr<Picture> Icon_128_mask();

// Loads the pictures the main window shows as soon as it is built (the toolbar's icons and the drop
// zone's backdrop), for a start that has time to spare before it builds the window.
void LoadMainWindowPictures();

// The chime "Done.wav". Only the first call looks for it: if it was not there then, there is no
// chime for the rest of the run.
std::shared_ptr<Sound> Done();

// Tests only: forgets every kept picture and the chime, as at start of the run.
void forgetNamedPicturesForTesting();
