"""Starts the desktop's preferred application for a MIME type, looked up the way the freedesktop.org
rules say (mimeapps.list files, then the applications' own declarations), without waiting for it."""

import os
import re
import shlex
import shutil
import subprocess
import urllib.parse

import places

_FIELD_CODE = re.compile(r"%(.)")


def _groups(path):
    """The key files' groups: {group: {key: value}}."""
    groups, current = {}, None
    for line in places.read_text(path).splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = groups.setdefault(line[1:-1], {})
        elif current is not None and "=" in line and not line.startswith("#"):
            key, _, value = line.partition("=")
            current.setdefault(key.strip(), value.strip())
    return groups


def _mimeapps_lists():
    desktops = [d.lower() for d in os.environ.get("XDG_CURRENT_DESKTOP", "").split(":") if d]
    folders = [places.config_home()] + places.config_dirs()
    folders += [os.path.join(d, "applications") for d in [places.data_home()] + places.data_dirs()]
    for folder in folders:
        for desktop in desktops:
            yield os.path.join(folder, desktop + "-mimeapps.list")
        yield os.path.join(folder, "mimeapps.list")


def _candidates(mime_type):
    """Desktop file IDs for the type, the user's explicit choices first."""
    lists = [_groups(path) for path in _mimeapps_lists()]
    caches = [_groups(os.path.join(d, "applications", "mimeinfo.cache"))
              for d in [places.data_home()] + places.data_dirs()]
    for groups, group in [(lists, "Default Applications"), (lists, "Added Associations"),
                          (caches, "MIME Cache")]:
        for found in groups:
            for desktop_id in found.get(group, {}).get(mime_type, "").split(";"):
                if desktop_id:
                    yield desktop_id


def _entry(desktop_id):
    """(path, [Desktop Entry] group) of an installed, usable application."""
    for folder in [places.data_home()] + places.data_dirs():
        for relative in (desktop_id, desktop_id.replace("-", "/", 1)):
            path = os.path.join(folder, "applications", relative)
            entry = _groups(path).get("Desktop Entry")
            if not entry or entry.get("Hidden") == "true" or "Exec" not in entry:
                continue
            if entry.get("TryExec") and not shutil.which(entry["TryExec"]):
                continue
            return path, entry
    return None


def _command(path, entry, target):
    """The Exec line as arguments; %f and %u name the target when there is one."""
    try:
        words = shlex.split(entry["Exec"])
    except ValueError:
        return None
    command = []
    for word in words:
        if word in ("%f", "%F", "%u", "%U"):
            if target:
                command.append(target if word in ("%f", "%F") else "file://" + urllib.parse.quote(target))
        elif word == "%i":
            command += ["--icon", entry["Icon"]] if entry.get("Icon") else []
        elif word == "%c":
            command.append(entry.get("Name", ""))
        elif word == "%k":
            command.append(path)
        else:
            command.append(_FIELD_CODE.sub(lambda m: "%" if m.group(1) == "%" else "", word))
    if entry.get("Terminal") == "true":
        if not shutil.which("x-terminal-emulator"):
            return None
        command = ["x-terminal-emulator", "-e"] + command
    return command


def launch(mime_types, target=None):
    """Starts the first application found for any of the types, detached: it gets a session of its
    own and none of our pipes, so it neither holds up nor dies with the script. True when started."""
    for mime_type in mime_types:
        for desktop_id in _candidates(mime_type):
            found = _entry(desktop_id)
            command = found and _command(*found, target)
            if not command:
                continue
            try:
                subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
            except OSError:
                continue
            return True
    return False
