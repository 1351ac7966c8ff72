#!/usr/bin/env python3
"""Draws Vellodrin's pictures, their masks and the chime into Resources/.

Run by a developer after changing a drawing; the generated files are committed, so neither the build
nor the tests need this script. Needs python3 and ImageMagick's `convert` (with the DejaVu fonts).

Every picture is drawn in its own pixel coordinates, rendered eight times larger and averaged down,
which gives clean anti-aliased edges even at 22 x 22. The PNG is written opaque and its coverage goes
into the grey JPEG mask beside it (black opaque, white transparent), the form the program loads.
"""

import math
import pathlib
import struct
import subprocess
import sys
import tempfile
import wave

RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "Resources"
OVERSAMPLE = 8


def group(commands):
    """Keeps a gradient or translucent fill to the shapes inside: ImageMagick would otherwise carry a
    fill pattern and opacity on to every later shape, even past `fill none`."""
    return "push graphic-context\n" + commands + "pop graphic-context\n"


def gradient(name, x1, y1, x2, y2, top, bottom):
    return (f"push defs push gradient '{name}' linear {x1},{y1} {x2},{y2} "
            f"stop-color '{top}' 0 stop-color '{bottom}' 1 pop gradient pop defs\n")


def polygon(points):
    return "polygon " + " ".join(f"{x:.3f},{y:.3f}" for x, y in points) + "\n"


def folded_sheet(left, top, right, bottom, fold, outline, width):
    """A white page with its top right corner turned down."""
    body = [(left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)]
    corner = [(right - fold, top), (right - fold, top + fold), (right, top + fold)]
    return (f"stroke '{outline}' stroke-width {width} stroke-linejoin round fill white\n" + polygon(body)
            + "fill '#d8dee6'\n" + polygon(corner))


def text_lines(left, first_top, spacing, lengths, colour, width):
    out = f"fill none stroke '{colour}' stroke-width {width} stroke-linecap round\n"
    for row, length in enumerate(lengths):
        y = first_top + row * spacing
        out += f"line {left},{y} {left + length},{y}\n"
    return out


def envelope(left, top, right, bottom, outline, width, flap_depth):
    mid = (left + right) / 2
    paper = group(gradient("paper", 0, top, 0, bottom, "#ffffff", "#dde6f0")
                  + f"fill 'url(#paper)' stroke '{outline}' stroke-width {width}\n"
                  + f"roundrectangle {left},{top} {right},{bottom} {width * 1.5},{width * 1.5}\n")
    return (paper + f"fill none stroke '{outline}' stroke-width {width} stroke-linecap round "
            + f"stroke-linejoin round\n"
            + f"polyline {left + width},{top + width} {mid},{top + flap_depth} {right - width},{top + width}\n")


def round_badge(cx, cy, radius, top, bottom, outline, width):
    return group(gradient("badge", 0, cy - radius, 0, cy + radius, top, bottom)
                 + f"fill 'url(#badge)' stroke '{outline}' stroke-width {width}\n"
                 + f"circle {cx},{cy} {cx},{cy - radius}\n")


def okay():
    return (round_badge(11, 11, 9.6, "#7edc70", "#1f9436", "#19772c", 0.8)
            + "fill none stroke white stroke-width 2.6 stroke-linecap round stroke-linejoin round\n"
            + "polyline 6.4,11.4 9.5,14.5 15.6,7.6\n")


def not_okay():
    return (round_badge(11, 11, 9.6, "#f5806f", "#c6271d", "#9c1d16", 0.8)
            + "fill none stroke white stroke-width 2.6 stroke-linecap round\n"
            + "line 7.4,7.4 14.6,14.6 line 14.6,7.4 7.4,14.6\n")


def arrow(top, bottom, outline, shine):
    shape = [(6, 22), (31, 22), (31, 8), (55, 30), (31, 52), (31, 38), (6, 38)]
    upper_half = [(7.5, 23.5), (32.5, 23.5), (32.5, 11.5), (52.5, 30), (7.5, 30)]
    return (group(gradient("body", 0, 8, 0, 52, top, bottom)
                  + f"fill 'url(#body)' stroke '{outline}' stroke-width 2 stroke-linejoin round\n"
                  + polygon(shape))
            + group(f"stroke none fill white fill-opacity {shine}\n" + polygon(upper_half)))


def arrow_active():
    return arrow("#63b3f5", "#1c64b8", "#17539a", 0.22)


def arrow_greyed():
    return arrow("#e6e8eb", "#b4b9bf", "#9ea4ab", 0.35)


def drop_text():
    return ("fill '#eef3f8' stroke '#9aa6b3' stroke-width 2 stroke-dasharray 7,5\n"
            "roundrectangle 3,3 125,125 14,14\n"
            "stroke-dasharray none\n"
            + folded_sheet(36, 12, 88, 92, 14, "#7b8692", 1.6)
            + text_lines(44, 24, 8, [18, 34, 30, 34, 24, 30], "#b9c2cc", 2.4)
            + round_badge(84, 82, 17, "#5eb0f4", "#1c63b6", "#17539a", 1.4)
            + "fill none stroke white stroke-width 3.6 stroke-linecap round stroke-linejoin round\n"
            + "line 84,72 84,90 polyline 77,83.5 84,90.5 91,83.5\n"
            + "stroke none fill '#566270' font 'DejaVu-Sans-Bold' font-size 13 text-anchor middle\n"
            + "text 64,117 'Drop here'\n")


def gear_outline(cx, cy, teeth, root, tip):
    pitch = 2 * math.pi / teeth
    points = []
    for tooth in range(teeth):
        centre = tooth * pitch - math.pi / 2
        for radius, offset in ((root, -0.5), (root, -0.27), (tip, -0.15), (tip, 0.15), (root, 0.27)):
            angle = centre + offset * pitch
            points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def prefs():
    outline = gear_outline(16, 16, 8, 11.2, 14.6)
    path = "M " + " L ".join(f"{x:.3f},{y:.3f}" for x, y in outline) + " Z"
    path += " M 20.6,16 A 4.6,4.6 0 1,0 11.4,16 A 4.6,4.6 0 1,0 20.6,16 Z"
    return (group(gradient("steel", 0, 1, 0, 31, "#c9ced5", "#66707c")
                  + "fill-rule evenodd fill 'url(#steel)' stroke '#434b55' stroke-width 0.9 "
                  + f"stroke-linejoin round path '{path}'\n")
            + group("fill none stroke white stroke-opacity 0.45 stroke-width 1 circle 16,16 16,8.2\n"))


def tool_mail():
    return envelope(2, 7, 30, 25, "#456a94", 1.2, 10.5) + (
        "stroke '#8fa7c2' stroke-width 0.9 line 3.4,23.6 12.6,15.6 line 28.6,23.6 19.4,15.6\n")


def tool_address_book():
    # The index tabs come first so that the cover overlaps them.
    tabs = ("stroke '#6b2a14' stroke-width 0.7\n"
            "fill '#f2c23a' roundrectangle 24,5 29.5,11 1.2,1.2\n"
            "fill '#6cc04a' roundrectangle 24,12 29.5,18 1.2,1.2\n"
            "fill '#4d9be6' roundrectangle 24,19 29.5,25 1.2,1.2\n")
    cover = group(gradient("leather", 0, 2, 0, 30, "#c8683f", "#8a3719")
                  + "fill 'url(#leather)' stroke '#66260f' stroke-width 1 stroke-linejoin round\n"
                  + "roundrectangle 5,2 27,30 2.5,2.5\n")
    spine = group("stroke none fill black fill-opacity 0.22 rectangle 5.6,2.6 9,29.4\n")
    label = ("fill '#fbf6ee' stroke '#66260f' stroke-width 0.7 roundrectangle 11.5,7 24,24.5 1.5,1.5\n"
             "stroke none fill '#8a3719' circle 17.75,12.6 17.75,9.9\n"
             "path 'M 13.2,22.6 C 13.2,15.6 22.3,15.6 22.3,22.6 Z'\n")
    rings = ("fill '#d9d4cc' stroke '#7a7a7a' stroke-width 0.6\n"
             "roundrectangle 3,7 8,9.2 1,1 roundrectangle 3,14.9 8,17.1 1,1 roundrectangle 3,22.8 8,25 1,1\n")
    return tabs + cover + spine + label + rings


def app_icon():
    tile = group(gradient("sky", 0, 8, 0, 120, "#4fb0f0", "#1b56a6")
                 + "fill 'url(#sky)' stroke '#164a8c' stroke-width 1.5 roundrectangle 8,8 120,120 24,24\n")
    gloss = group("stroke none fill white fill-opacity 0.13 roundrectangle 10,10 118,62 22,22\n")
    fan = "".join(f"path 'M 60,60 C 68,60 66,{y} 74,{y}'\n" for y in (34, 60, 86))
    fan = group("fill none stroke white stroke-opacity 0.85 stroke-width 2.4 stroke-linecap round\n" + fan)
    letters = "".join(envelope(76, top, 106, top + 20, "#2a5f9e", 1.4, 11) for top in (24, 50, 76))
    return (tile + gloss + folded_sheet(20, 32, 58, 88, 11, "#2a5f9e", 1.4)
            + text_lines(26, 50, 7, [18, 24, 20, 24, 14], "#9fb3c9", 2.2) + fan + letters)


# name, width, height, drawing
PICTURES = [
    ("DropText", 128, 128, drop_text),
    ("Okay", 22, 22, okay),
    ("NotOkay", 22, 22, not_okay),
    ("Arrow1a", 60, 60, arrow_active),
    ("Arrow1b", 60, 60, arrow_greyed),
    ("prefs", 32, 32, prefs),
    ("ToolMail", 32, 32, tool_mail),
    ("ToolABook", 32, 32, tool_address_book),
    ("Icon_128", 128, 128, app_icon),
]


def convert(*arguments):
    subprocess.run(["convert", *map(str, arguments)], check=True)


def render(name, width, height, drawing, scratch):
    big_w, big_h = width * OVERSAMPLE, height * OVERSAMPLE
    script = f"viewbox 0 0 {big_w} {big_h} affine {OVERSAMPLE} 0 0 {OVERSAMPLE} 0 0\n" + drawing()
    coverage = scratch / f"{name}.png"
    convert("-size", f"{big_w}x{big_h}", "xc:none", "-draw", script,
            "-filter", "Box", "-resize", f"{width}x{height}!", coverage)
    # Edge pixels keep their own colour; the mask decides how much of them shows.
    convert(coverage, "-background", "white", "-alpha", "background", "-alpha", "off",
            "-strip", "-depth", "8", "-define", "png:exclude-chunks=date,time",
            f"PNG24:{RESOURCES / (name + '.png')}")
    convert(coverage, "-alpha", "extract", "-negate", "-colorspace", "Gray", "-type", "Grayscale",
            "-strip", "-quality", "100", RESOURCES / f"{name}_mask.jpg")


def chime():
    """Two bell-like notes, the second a fourth above the first, each dying away."""
    rate, seconds = 22050, 0.6
    notes = [(0.0, 783.99, 0.55), (0.14, 1046.50, 0.6)]  # start, frequency, level
    samples = []
    for n in range(int(rate * seconds)):
        t = n / rate
        value = 0.0
        for start, frequency, level in notes:
            age = t - start
            if age < 0:
                continue
            envelope_now = min(1.0, age / 0.006) * math.exp(-age * 7.5)
            phase = 2 * math.pi * frequency * age
            value += level * envelope_now * (math.sin(phase) + 0.18 * math.sin(2.76 * phase))
        fade_out = min(1.0, (seconds - t) / 0.03)
        samples.append(value * fade_out)
    peak = max(abs(s) for s in samples)
    scale = 0.5 * 32767 / peak
    frames = b"".join(struct.pack("<h", round(s * scale)) for s in samples)
    with wave.open(str(RESOURCES / "Done.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


def main():
    RESOURCES.mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, width, height, drawing in PICTURES:
            render(name, width, height, drawing, pathlib.Path(scratch))
    chime()
    print(f"Wrote {len(PICTURES)} pictures with masks and Done.wav to {RESOURCES}", file=sys.stderr)


if __name__ == "__main__":
    main()
