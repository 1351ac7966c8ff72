#pragma once

#include "platform/widgets/Picture.h"
#include "platform/widgets/Sound.h"

#include <memory>

// One of the program's pictures, a file in the package's Resources folder, called like a function
// (`Okay()`). It is kept once it has loaded, for as long as the program runs from that package; until
// then every call looks for its file again, so a timer asking four times a second costs nothing once
// the picture is there. When it loads, its mask (`Okay.mask()`, kept likewise) is drawn into it.
class NamedPicture {
public:
    constexpr NamedPicture(const char* file, const char* maskFile) : m_file(file), m_maskFile(maskFile) {}

    std::shared_ptr<Picture> operator()() const;
    std::shared_ptr<Picture> mask() const;

private:
    const char* m_file;
    const char* m_maskFile;
};

// The pictures, by the names the program uses for them.
inline constexpr NamedPicture prefs{"prefs.png", "prefs_mask.jpg"},
    DropText{"DropText.png", "DropText_mask.jpg"}, Okay{"Okay.png", "Okay_mask.jpg"},
    NotOkay{"NotOkay.png", "NotOkay_mask.jpg"}, Arrow1a{"Arrow1a.png", "Arrow1a_mask.jpg"},
    Arrow1b{"Arrow1b.png", "Arrow1b_mask.jpg"}, ToolMail{"ToolMail.png", "ToolMail_mask.jpg"},
    ToolABook{"ToolABook.png", "ToolABook_mask.jpg"}, Icon_128{"Icon_128.png", "Icon_128_mask.jpg"};

// Loads the pictures the main window shows as soon as it is built (the toolbar's icons and the drop
// zone's backdrop), for a start that has time to spare before it builds the window.
void LoadMainWindowPictures();

// The chime "Done.wav", looked for at each call; nothing when it is not there.
std::shared_ptr<Sound> Done();
