"""Answers to the program: one line of items joined by ", ".

The program counts items by "," and cuts them at ", ", so an item must never hold a comma: a comma
inside a name becomes a space.
"""

import re
import sys

_CONTROL = re.compile(r"[\x00-\x1f\x7f-\x9f]")


def plain(text):
    """The text on one line, without control characters or runs of blanks."""
    return " ".join(_CONTROL.sub(" ", text).split())


def item(text):
    return plain(text.replace(",", " "))


def give(items):
    line = ", ".join(item(text) for text in items)
    sys.stdout.buffer.write(line.encode("utf-8", "replace") + b"\n")
