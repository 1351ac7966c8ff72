"""The user's folders, as the XDG base directory rules name them."""

import os
import pwd
import stat


def home():
    """$HOME, else the home folder the user database gives the user, as msmtp takes it; an empty HOME
    counts as unset. The root folder only when the database has no usable one."""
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


def read_text(path):
    """The file's text, or "" when it cannot be read or is not a regular file; stray bytes never stop
    a script. Opened without waiting, so that a FIFO or a device in its place cannot block it."""
    try:
        descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC)
    except OSError:
        return ""
    try:
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            return ""
        with os.fdopen(descriptor, "rb", closefd=False) as file:
            return file.read().decode("utf-8", "replace").lstrip("\ufeff")
    except OSError:
        return ""
    finally:
        os.close(descriptor)
