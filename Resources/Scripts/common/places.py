"""The user's folders, as the XDG base directory rules name them."""

import os
import pwd
import stat


def home():
    """$HOME, else the home folder the user database gives the user; an empty HOME counts as unset, as
    the XDG rules take their variables. The root folder only when the database has no usable one."""
    folder = os.environ.get("HOME")
    if folder:
        return folder
    try:
        folder = pwd.getpwuid(os.getuid()).pw_dir
    except KeyError:
        return "/"
    return folder if folder.startswith("/") else "/"


def config_home():
    return os.environ.get("XDG_CONFIG_HOME") or os.path.join(home(), ".config")


def data_home():
    return os.environ.get("XDG_DATA_HOME") or os.path.join(home(), ".local", "share")


def config_dirs():
    return [d for d in os.environ.get("XDG_CONFIG_DIRS", "/etc/xdg").split(":") if d]


def data_dirs():
    return [d for d in os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":") if d]


def read_bytes(path, limit=None):
    """(bytes, status) of the file, or None when it is not a regular file or holds more than limit
    bytes; OSError when it cannot be read. Opened without waiting, so that a FIFO or a device in its
    place cannot block the caller."""
    descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC)
    try:
        info = os.fstat(descriptor)
        if not stat.S_ISREG(info.st_mode) or (limit is not None and info.st_size > limit):
            return None
        with os.fdopen(descriptor, "rb", closefd=False) as file:
            # A byte past the limit tells a file that grew meanwhile.
            data = file.read(-1 if limit is None else limit + 1)
        if limit is not None and len(data) > limit:
            return None
        return data, info
    finally:
        os.close(descriptor)


def read_text(path, limit=None):
    """The file's text, or "" when it cannot be read, is not a regular file or holds more than limit
    bytes; stray bytes never stop a script."""
    try:
        contents = read_bytes(path, limit)
    except OSError:
        return ""
    return contents[0].decode("utf-8", "replace").lstrip("\ufeff") if contents else ""
