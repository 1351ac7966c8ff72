"""The user's folders, as the XDG base directory rules name them."""

import os
import pwd


def home():
    return os.environ.get("HOME") or pwd.getpwuid(os.getuid()).pw_dir


def config_home():
    return os.environ.get("XDG_CONFIG_HOME") or os.path.join(home(), ".config")


def data_home():
    return os.environ.get("XDG_DATA_HOME") or os.path.join(home(), ".local", "share")


def config_dirs():
    return [d for d in os.environ.get("XDG_CONFIG_DIRS", "/etc/xdg").split(":") if d]


def data_dirs():
    return [d for d in os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":") if d]


def read_text(path):
    """The file's text, or "" when it cannot be read; stray bytes never stop a script."""
    try:
        with open(path, "rb") as file:
            return file.read().decode("utf-8", "replace").lstrip("\ufeff")
    except OSError:
        return ""
